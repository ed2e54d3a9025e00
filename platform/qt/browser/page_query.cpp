// The page looks: one script, run in the application's own world where the page's scripts cannot reach it,
// answering with plain objects that become the structures of the header. The wait is a local event loop, so
// the page, the timers and the user's clicks go on while the caller waits.
#include "platform/page_query.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <cmath>
#include <memory>

#include "browser/browser_p.h"
#include "platform/browser.h"
#include "trace_p.h"

namespace platform {

namespace {

// Reads only, but for the set op: it never otherwise assigns to the document, focuses, clicks or submits.
constexpr const char* kLookScript = R"JS(
(function (op, args) {
  'use strict';
  function visible(e) {
    if (!e.getClientRects().length) return false;
    const style = getComputedStyle(e);
    if (style.visibility === 'hidden' || style.display === 'none') return false;
    const box = e.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  }
  const textTypes = ['text', 'password', 'email', 'tel', 'search', 'url', 'number'];
  function describe(e, dx, dy) {
    if (!e || !e.tagName) return { found: false };
    const tag = e.tagName.toLowerCase();
    const isInput = tag === 'input';
    const type = isInput ? String(e.type || 'text').toLowerCase() : '';
    const field = isInput || tag === 'textarea';
    const password = isInput && type === 'password';
    const textLike = tag === 'textarea' || (isInput && textTypes.indexOf(type) >= 0);
    const value = field ? String(e.value) : '';
    const box = e.getBoundingClientRect();
    const hit = e.ownerDocument.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === e;
    return {
      found: true, tag: tag, type: type, id: String(e.id || ''), visible: visible(e),
      editable: textLike && !e.disabled && !e.readOnly, password: password,
      x: box.left + dx, y: box.top + dy, width: box.width, height: box.height, hit: hit,
      value: password ? '' : value, valueLength: value.length,
      text: field ? '' : String(e.innerText || '')
    };
  }
  // The document inside a frame element when it shares this page's origin, null for another origin.
  function inner(frame) {
    try { return frame.contentDocument || null; } catch (x) { return null; }
  }
  function isFrame(e) { return !!e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME'); }
  function frameOffset(frame) {
    const box = frame.getBoundingClientRect();
    return [box.left + frame.clientLeft, box.top + frame.clientTop];
  }
  function query(selector, all) {
    try { return all ? Array.from(document.querySelectorAll(selector)) : document.querySelector(selector); }
    catch (x) { return all ? [] : null; }
  }
  if (op === 'element') return describe(query(args[0], false), 0, 0);
  if (op === 'elements') return query(args[0], true).map(function (e) { return describe(e, 0, 0); });
  if (op === 'at') {
    let doc = document, x = args[0], y = args[1], dx = 0, dy = 0;
    let e = doc.elementFromPoint(x, y);
    while (isFrame(e) && inner(e)) {
      const [ox, oy] = frameOffset(e);
      dx += ox; dy += oy;
      doc = inner(e);
      e = doc.elementFromPoint(x - dx, y - dy);
    }
    return describe(e, dx, dy);
  }
  if (op === 'focus') {
    let doc = document, e = document.activeElement, dx = 0, dy = 0, same = true, inMain = true;
    let origin = location.origin;
    while (isFrame(e)) {
      const next = inner(e);
      if (!next) {
        same = false;
        try { origin = new URL(e.src, doc.baseURI).origin; } catch (x) { origin = ''; }
        break;
      }
      const [ox, oy] = frameOffset(e);
      dx += ox; dy += oy;
      inMain = false;
      origin = next.location.origin;
      same = origin === location.origin;
      doc = next;
      e = next.activeElement;
    }
    function keys(win) {
      let count = Number(win.__zantoroKeys || 0);
      for (let i = 0; i < win.frames.length; ++i) {
        try { if (win.frames[i].document) count += keys(win.frames[i]); } catch (x) {}
      }
      return count;
    }
    const nav = performance.getEntriesByType('navigation')[0];
    const loaded = nav && nav.loadEventEnd > 0 ? performance.now() - nav.loadEventEnd : 0;
    return {
      hasFocus: document.hasFocus(), element: describe(e, dx, dy), inMainFrame: inMain, sameOrigin: same,
      frameOrigin: origin, documentUrl: location.href, sinceLoadMs: loaded, keysHandled: keys(window)
    };
  }
  if (op === 'list') {
    const box = query(args[0], false);
    if (!box) return { visible: false, lines: [], highlighted: -1 };
    let lines = [];
    try { lines = Array.from(box.querySelectorAll(args[1])).filter(visible); } catch (x) { lines = []; }
    let highlighted = -1;
    for (let i = 0; i < lines.length && highlighted < 0; ++i) {
      try { if (lines[i].matches(args[3])) highlighted = i; } catch (x) {}
    }
    function name(line) {
      let e = null;
      try { e = line.querySelector(args[2]); } catch (x) {}
      return String((e || line).innerText || '');
    }
    return { visible: visible(box), lines: lines.map(name), highlighted: highlighted };
  }
  // The one write, all in this task: the page cannot move the focus or change the field between check and set.
  if (op === 'set') {
    const kind = args[0], origin = args[1], id = args[2], value = args[3];
    if (location.origin !== origin) return 'origin';
    let e = document.activeElement;
    while (isFrame(e)) {
      const next = inner(e);
      if (!next || next.location.origin !== origin) return 'origin';
      e = next.activeElement;
    }
    const type = e && e.tagName === 'INPUT' ? String(e.type).toLowerCase() : '';
    const kinds = kind === 'password' ? ['password'] : ['text', 'email', 'tel', 'search'];
    if (!e || e.tagName !== 'INPUT' || kinds.indexOf(type) < 0 || !e.isConnected ||
        !visible(e) || e.disabled || e.readOnly || String(e.id || '') !== id) return 'field';
    e.value = e.maxLength >= 0 ? value.slice(0, e.maxLength) : value;
    e.dispatchEvent(new Event('input', { bubbles: true }));
    e.dispatchEvent(new Event('change', { bubbles: true }));
    return 'set';
  }
  return null;
})
)JS";

// The script literal is one function in parentheses, so adding an argument list turns it into a
// call: op "at" with 10 and 20 ends in "('at', [10,20])". The arguments travel as compact JSON,
// whose quoting keeps a quote or backslash in a selector inside its string. The op is pasted
// between quotes as it stands, so it has to be a plain word.
QString Call(const char* op, const QJsonArray& args) {
    // arg() acts on the short literal alone, so a percent sign in the script or in an argument is
    // never taken for a placeholder.
    return QString::fromUtf8(kLookScript).trimmed() + QStringLiteral("('%1', ").arg(QLatin1String(op)) +
           QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + u')';
}

// Runs the look and waits for its answer; the answer of a look given up on goes nowhere.
QVariant Ask(const WebBrowser& browser, const char* op, const QJsonArray& args, int timeoutMs) {
    // The set op's last argument is a value of the account: a trace has its kind and length only.
    if (Tracing() && std::string_view(op) == "set") {
        TraceLine("look " + args.first().toString().toStdString() + ' ' +
                  std::to_string(args.last().toString().size()));
    } else if (Tracing()) {
        std::string line = std::string("look ") + op;
        for (const QJsonValue& arg : args)
            line += ' ' + (arg.isString() ? arg.toString() : QString::number(arg.toDouble())).toStdString();
        TraceLine(line);
    }
    QPointer<QWebEnginePage> page = PageOf(browser);
    if (!page) throw PageNotAnswering();
    struct Waiting {
        bool answered = false;
        QVariant value;
        QEventLoop* loop = nullptr;
    };
    auto waiting = std::make_shared<Waiting>();
    QEventLoop loop;
    waiting->loop = &loop;
    page->runJavaScript(Call(op, args), QWebEngineScript::ApplicationWorld, [waiting](const QVariant& value) {
        waiting->answered = true;
        waiting->value = value;
        if (waiting->loop) waiting->loop->quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (!waiting->answered) loop.exec();
    waiting->loop = nullptr;
    if (!waiting->answered || !page) throw PageNotAnswering();
    return waiting->value;
}

// A page that is gone gives 1.0, which keeps the scaling in Element and the division in
// QueryElementAt defined.
double Zoom(const WebBrowser& browser) {
    const QWebEnginePage* page = PageOf(browser);
    return page ? page->zoomFactor() : 1.0;
}

// A key missing from the answer is an invalid QVariant and becomes an empty string.
std::string Utf8(const QVariant& value) { return value.toString().toUtf8().toStdString(); }

// Turns one object made by the script's describe() into a PageElement. An answer that is no object
// gives an empty map, so it reads as not found, and the other fields keep their defaults.
PageElement Element(const QVariant& answer, double zoom) {
    const QVariantMap map = answer.toMap();
    PageElement element;
    element.found = map.value(QStringLiteral("found")).toBool();
    if (!element.found) return element;
    element.tag = Utf8(map.value(QStringLiteral("tag")));
    element.type = Utf8(map.value(QStringLiteral("type")));
    element.id = Utf8(map.value(QStringLiteral("id")));
    element.visible = map.value(QStringLiteral("visible")).toBool();
    element.editable = map.value(QStringLiteral("editable")).toBool();
    element.password = map.value(QStringLiteral("password")).toBool();
    // CSS pixels times the zoom are the window's pixels; the box's own edges, rounded inwards.
    const double x = map.value(QStringLiteral("x")).toDouble() * zoom;
    const double y = map.value(QStringLiteral("y")).toDouble() * zoom;
    const double right = x + map.value(QStringLiteral("width")).toDouble() * zoom;
    const double bottom = y + map.value(QStringLiteral("height")).toDouble() * zoom;
    // Left and top round up, right and bottom round down, so no pixel of the rectangle sticks out
    // of the box. With zoom 1.25, x 10.5 and width 20, the box runs from 13.125 to 38.125: x
    // becomes 14, the right edge 38 and the width 24.
    element.rect.x = static_cast<int>(std::ceil(x));
    element.rect.y = static_cast<int>(std::ceil(y));
    // A box thinner than a pixel may hold no whole one: from 3.2 to 3.8 the edges round to 4 and
    // 3, and the width of -1 becomes 0.
    element.rect.width = std::max(0, static_cast<int>(std::floor(right)) - element.rect.x);
    element.rect.height = std::max(0, static_cast<int>(std::floor(bottom)) - element.rect.y);
    element.hit = map.value(QStringLiteral("hit")).toBool();
    // The script already leaves a password's value out; this keeps it out of the structure even if
    // the script should change. Its length still comes through.
    element.value = element.password ? std::string() : Utf8(map.value(QStringLiteral("value")));
    element.valueLength = map.value(QStringLiteral("valueLength")).toInt();
    element.text = Utf8(map.value(QStringLiteral("text")));
    return element;
}

// The size is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// A selector that matches nothing and one the page cannot parse give the same result, an element
// not found. The zoom is read after the wait, during which it may have changed.
PageElement QueryElement(const WebBrowser& browser, std::string_view selector, int timeoutMs) {
    const QVariant answer = Ask(browser, "element", QJsonArray{Q(selector)}, timeoutMs);
    return Element(answer, Zoom(browser));
}

// Elements come in document order, hidden ones included, with their visible flag saying so. One
// zoom serves them all. A selector that cannot be parsed gives an empty vector.
std::vector<PageElement> QueryElements(const WebBrowser& browser, std::string_view selector, int timeoutMs) {
    const QVariant answer = Ask(browser, "elements", QJsonArray{Q(selector)}, timeoutMs);
    const double zoom = Zoom(browser);
    std::vector<PageElement> elements;
    for (const QVariant& item : answer.toList()) elements.push_back(Element(item, zoom));
    return elements;
}

// Takes window pixels and asks in CSS pixels: at zoom 1.5, x 300 is asked as 200. The zoom is read
// before the wait because the question needs it, and the same value scales the answer back. The
// script steps down through frames of the page's own origin, adding up their offsets, so the box
// is relative to the main view; a frame it cannot enter is itself the element described.
PageElement QueryElementAt(const WebBrowser& browser, int x, int y, int timeoutMs) {
    const double zoom = Zoom(browser);
    const QVariant answer = Ask(browser, "at", QJsonArray{x / zoom, y / zoom}, timeoutMs);
    return Element(answer, zoom);
}

// The script follows the focused element down through frames it may enter, and stops at one of
// another origin, which then is the element reported, with its origin taken from its address. The
// document's URL is the main page's in either case, and sinceLoadMs stays 0 until the load event
// has ended.
PageFocus QueryFocus(const WebBrowser& browser, int timeoutMs) {
    const QVariantMap map = Ask(browser, "focus", QJsonArray{}, timeoutMs).toMap();
    PageFocus focus;
    focus.documentHasFocus = map.value(QStringLiteral("hasFocus")).toBool();
    focus.element = Element(map.value(QStringLiteral("element")), Zoom(browser));
    // Without the key these two fall back to true, the state of a focus that never entered a
    // frame.
    focus.inMainFrame = map.value(QStringLiteral("inMainFrame"), true).toBool();
    focus.sameOrigin = map.value(QStringLiteral("sameOrigin"), true).toBool();
    focus.frameOrigin = Utf8(map.value(QStringLiteral("frameOrigin")));
    focus.documentUrl = Utf8(map.value(QStringLiteral("documentUrl")));
    focus.sinceLoadMs = map.value(QStringLiteral("sinceLoadMs")).toDouble();
    // The count is a sum over the main window and the frames the script can reach, read from a
    // property the script itself never writes.
    focus.keysHandled = map.value(QStringLiteral("keysHandled")).toLongLong();
    return focus;
}

PageList QueryList(const WebBrowser& browser, std::string_view containerSelector, std::string_view lineSelector,
                   std::string_view nameSelector, std::string_view highlightSelector, int timeoutMs) {
    const QVariantMap map =
        Ask(browser, "list", QJsonArray{Q(containerSelector), Q(lineSelector), Q(nameSelector), Q(highlightSelector)},
            timeoutMs)
            .toMap();
    PageList list;
    list.visible = map.value(QStringLiteral("visible")).toBool();
    for (const QVariant& line : map.value(QStringLiteral("lines")).toList()) list.lines.push_back(Utf8(line));
    list.highlighted = map.value(QStringLiteral("highlighted"), -1).toInt();
    return list;
}

FieldSet SetFocusedField(const WebBrowser& browser, FieldKind kind, const std::string& origin, const std::string& id,
                         const std::string& value, int timeoutMs) {
    const QWebEnginePage* page = PageOf(browser);
    if (!page) throw PageNotAnswering();
    const bool password = kind == FieldKind::Password;
    // Decided in the same turn of the event loop that sends the script: no prompt can be answered in between.
    const QUrl at(Q(origin) + u'/');
    if (password &&
        (CertificateAcceptedFor(page->profile(), at) || CertificateAcceptedFor(page->profile(), page->url())))
        return FieldSet::CertificateAccepted;
    const QString kindName = password ? QStringLiteral("password") : QStringLiteral("username");
    const QString answer = Ask(browser, "set", QJsonArray{kindName, Q(origin), Q(id), Q(value)}, timeoutMs).toString();
    if (answer == u"set") return FieldSet::Set;
    if (answer == u"field") return FieldSet::WrongField;
    return FieldSet::OtherOrigin;
}

}  // namespace platform
