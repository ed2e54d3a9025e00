// The controls of a form over Qt widgets. Labels and shapes are drawn on their container, under every
// windowed control (buttons, frames, text fields, browsers), as windowless controls are.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <functional>
#include <limits>

#include "form_hold_p.h"
#include "form_p.h"
#include "handle_table_p.h"
#include "layer_access_p.h"
#include "platform/error.h"
#include "platform/form.h"
#include "platform/screen.h"
#include "screen_p.h"
#include "trace_p.h"

namespace platform {

namespace {

// Text boxes and a list's edit part hold text of any length.
constexpr int kNoLimit = std::numeric_limits<int>::max();

// Name of the dynamic property set on labels and shapes. A widget that never had it set reads back
// as false, so every unmarked sibling counts as windowed in StackWindowless.
constexpr const char* kWindowless = "zantoroWindowless";

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// A size of 0 or below is not passed on, since Qt takes only point sizes above 0; the font then
// keeps the application's default size.
QFont ToQFont(const Font& font) {
    QFont f(QString::fromUtf8(font.name));
    if (font.points > 0) f.setPointSizeF(font.points);
    f.setBold(font.bold);
    return f;
}

// A null container stands for the form itself, so a control made without one sits directly on the
// form.
WidgetHost& ContainerOf(Form& form, Container* in) {
    return LayerAccess::ContainerHost(in ? *in : static_cast<Container&>(form));
}

// Creates the widget in its container, places it and registers it under the container's handle.
std::unique_ptr<WidgetHost> MakeHost(Form& form, Container* in, const char* className, const Twips& where,
                                     const std::function<QWidget*(QWidget* parent)>& create) {
    WidgetHost& container = ContainerOf(form, in);
    // The create function runs before the widget is placed and registered. It may set the widget's
    // stacking, but there is no handle for it yet.
    QWidget* widget = create(container.widget);
    widget->setGeometry(PixelRect(where));
    WindowEntry entry;
    entry.className = className;
    entry.parent = container.hwnd;
    const HWND hwnd = RegisterWindow(widget, std::move(entry));
    // A child added to a parent that is already on screen stays hidden until it is shown itself.
    // Under a parent still hidden, this only lets the child appear together with it.
    widget->setVisible(true);
    return std::make_unique<WidgetHost>(widget, hwnd);
}

// A windowless control goes above the windowless ones before it and under every windowed sibling.
void StackWindowless(QWidget* widget) {
    // Marked before any return, so that labels made later recognise this widget as windowless
    // whichever way the search ends.
    widget->setProperty(kWindowless, true);
    QWidget* parent = widget->parentWidget();
    if (!parent) return;
    // Qt keeps child widgets in stacking order, lowest first, and a new child starts on top. The
    // first unmarked sibling is therefore the lowest windowed one. With shape, label, button, text
    // box and then a new label, the new one stops at the button and ends up between the old label
    // and it.
    for (QObject* sibling : parent->children()) {
        auto* w = qobject_cast<QWidget*>(sibling);
        // Siblings that are windows of their own are passed over: they are not stacked among the
        // child widgets.
        if (w && w != widget && !w->isWindow() && !w->property(kWindowless).toBool()) {
            widget->stackUnder(w);
            return;
        }
    }
}

class LabelWidget : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // Qt sends the release to the widget that was pressed, wherever the pointer is by then, so
        // the position is checked. On a label 100 pixels wide, a release at x 120 is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked) clicked();
    }
};

class ShapeWidget : public QWidget {
public:
    ShapeWidget(QWidget* parent, QColor border) : QWidget(parent), border_(border) {
        // The mouse acts as if the shape were not there: a click inside the rectangle reaches
        // whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(border_, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
        // For a widget of 100 by 50 the rectangle is 99 by 49, which covers columns 0 to 99 and
        // rows 0 to 49; the full size would lose both edges to clipping.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor border_;
};

// Carries the combo box's own state, since its control class has none of its own.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool quiet = false;    // filling the list: the chosen entry does not change for the program
    bool editing = false;  // the edit part is ending an edit: Qt's match of the typed text is no choice
};

// The combo box's edit part. Qt picks the entry that matches the typed text when an edit ends (focus leaves
// or Enter) and reports that as the user's choice; this marks those moments so the choice can be told apart.
class ComboEdit : public QLineEdit {
public:
    explicit ComboEdit(ComboWidget* owner) : QLineEdit(owner), owner_(owner) { setMaxLength(kNoLimit); }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        Editing([&] { QLineEdit::focusOutEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override {
        Editing([&] { QLineEdit::keyPressEvent(event); });
    }

private:
    template <class F>
    void Editing(F&& deliver) {
        // The earlier value is put back rather than false, because these events can nest: a key
        // press that moves the focus brings the focus-out event inside it. The inner call then
        // leaves the mark on, and only the outermost one clears it.
        const bool was = owner_->editing;
        owner_->editing = true;
        deliver();
        owner_->editing = was;
    }
    ComboWidget* owner_;
};

// The cast is not checked at run time: W has to be the class the control's constructor created, or
// one of its bases.
template <class W>
W* As(const Control& control) {
    return static_cast<W*>(LayerAccess::Host(control).widget.data());
}

}  // namespace

// --- Control

Control::Control(Form& form, std::unique_ptr<WidgetHost> host) : form_(form), host_(std::move(host)) {}

// Deleting through the unique_ptr needs the complete WidgetHost, which is known here.
Control::~Control() = default;

HWND Control::hWnd() const { return host_->hwnd; }

// Tells the control's own setting, not whether it can be seen: a control on a form that is not
// shown yet already counts as visible.
bool Control::Visible() const { return host_->widget && !host_->widget->isHidden(); }

void Control::SetVisible(bool visible) {
    if (QWidget* w = host_->widget) w->setVisible(visible);
}

// Unlike Visible, this depends on the parents too: a control in a disabled container reads as
// disabled, even after SetEnabled(true).
bool Control::Enabled() const { return host_->widget && host_->widget->isEnabled(); }

void Control::SetEnabled(bool enabled) {
    if (QWidget* w = host_->widget) w->setEnabled(enabled);
}

// The position is relative to the container and is worked out from whole pixels. At 15 twips to
// the pixel, a widget at x 10 reports 150, and a value such as 155 can never be read back.
int Control::Left() const { return host_->widget ? host_->widget->x() * Screen::TwipsPerPixelX() : 0; }
int Control::Top() const { return host_->widget ? host_->widget->y() * Screen::TwipsPerPixelY() : 0; }
int Control::Width() const { return host_->widget ? host_->widget->width() * Screen::TwipsPerPixelX() : 0; }
int Control::Height() const { return host_->widget ? host_->widget->height() * Screen::TwipsPerPixelY() : 0; }

void Control::SetLeft(int twips) {
    if (QWidget* w = host_->widget) w->move(PixelsX(twips), w->y());
}
void Control::SetTop(int twips) {
    if (QWidget* w = host_->widget) w->move(w->x(), PixelsY(twips));
}
void Control::SetWidth(int twips) {
    if (QWidget* w = host_->widget) w->resize(PixelsX(twips), w->height());
}
void Control::SetHeight(int twips) {
    if (QWidget* w = host_->widget) w->resize(w->width(), PixelsY(twips));
}
// Position and size change in one step, so the widget does not pass through a mixed state as it
// would with the four setters in turn.
void Control::Move(const Twips& where) {
    if (QWidget* w = host_->widget) w->setGeometry(PixelRect(where));
}

void Control::SetFocus() {
    QWidget* w = host_->widget;
    // This test is stricter than Visible(): isVisible also needs every parent to be shown. On a
    // form not yet shown the call throws although Visible() is true. The setters above ignore a
    // missing widget; here it is an error as well.
    if (!w || !w->isVisible() || !w->isEnabled())
        throw Error(err::InvalidProcedureCall, "Invalid procedure call or argument");
    TraceLine("focus " + std::to_string(host_->hwnd));
    w->setFocus(Qt::OtherFocusReason);
}

// --- CommandButton

CommandButton::CommandButton(Form& form, const Twips& where, const std::string& caption, Container* in)
    : Control(form, MakeHost(form, in, "CommandButton", where, [&](QWidget* parent) {
                  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
                  button->setAutoDefault(false);
                  return button;
              })) {
    // Connected in the constructor's body because As reads the host, which the Control base has
    // stored by then. Click is looked up when the event is raised, so the program can assign it
    // after making the button.
    QObject::connect(As<QPushButton>(*this), &QPushButton::clicked, As<QPushButton>(*this), [this] {
        RaiseFor(form_, [this] {
            if (Click) Click();
        });
    });
}

void CommandButton::SetBackColor(Rgb c) {
    // A plain border of its own, so that styles which paint buttons with gradients still show the colour.
    const QString rgb = QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
    // A factor of 115 divides the brightness by 1.15: a grey of 230 becomes 200 while the button
    // is held down.
    const QString pressed = ToQColor(c).darker(115).name();
    // The new sheet replaces the whole previous one, so repeated calls do not pile up rules.
    As<QPushButton>(*this)->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #6f6f6f; padding: 2px; }"
                       "QPushButton:pressed { background-color: %2; border-style: inset; }"
                       "QPushButton:focus { border: 1px solid #202020; }")
            .arg(rgb, pressed));
}

void CommandButton::SetFont(const Font& font) { As<QPushButton>(*this)->setFont(ToQFont(font)); }

std::string CommandButton::Caption() const { return As<QPushButton>(*this)->text().toUtf8().toStdString(); }

// --- Label

Label::Label(Form& form, const Twips& where, const std::string& caption, Container* in)
    : Control(form, MakeHost(form, in, "Label", where, [&](QWidget* parent) {
                  auto* label = new LabelWidget(parent);
                  // Left to itself, QLabel guesses the format and would render a caption holding
                  // tags as rich text. Here such a caption appears exactly as written.
                  label->setTextFormat(Qt::PlainText);
                  label->setText(QString::fromUtf8(caption));
                  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                  // The container shows through the label until SetBackColor turns the filling on.
                  label->setAutoFillBackground(false);
                  StackWindowless(label);
                  return label;
              })) {
    static_cast<LabelWidget*>(As<QLabel>(*this))->clicked = [this] {
        RaiseFor(form_, [this] {
            if (Click) Click();
        });
    };
}

void Label::SetForeColor(Rgb color) {
    QLabel* label = As<QLabel>(*this);
    // A copy of the palette is changed in one role and set back, so a background colour given
    // earlier stays.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(palette);
}

void Label::SetBackColor(Rgb color) {
    QLabel* label = As<QLabel>(*this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    label->setPalette(palette);
    // The palette colour alone paints nothing, as the constructor left the filling off.
    label->setAutoFillBackground(true);
}

void Label::SetFont(const Font& font) { As<QLabel>(*this)->setFont(ToQFont(font)); }

void Label::SetAlignment(Alignment alignment) {
    QLabel* label = As<QLabel>(*this);
    // Qt holds both directions in one value, so the vertical half is carried over. A label centred
    // vertically and then set to Center ends up centred both ways. Whatever is not Center is
    // aligned left.
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    label->setAlignment((alignment == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft) | vertical);
}

void Label::SetVerticallyCentred(bool centred) {
    QLabel* label = As<QLabel>(*this);
    // The counterpart of SetAlignment: the horizontal half is kept and only the vertical one
    // replaced.
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | (centred ? Qt::AlignVCenter : Qt::AlignTop));
}

std::string Label::Caption() const { return As<QLabel>(*this)->text().toUtf8().toStdString(); }

void Label::SetCaption(const std::string& caption) {
    if (QLabel* label = As<QLabel>(*this)) label->setText(QString::fromUtf8(caption));
}

// --- Frame

Frame::Frame(Form& form, const Twips& where, Container* in)
    : Control(form, MakeHost(form, in, "Frame", where, [](QWidget* parent) {
                  auto* frame = new QFrame(parent);
                  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
                  frame->setLineWidth(1);
                  return frame;
              })) {}

// --- TextBox

TextBox::TextBox(Form& form, const Twips& where, Container* in)
    : Control(form, MakeHost(form, in, "TextBox", where, [](QWidget* parent) {
                  auto* edit = new QLineEdit(parent);
                  edit->setMaxLength(kNoLimit);  // a text box holds any length, not Qt's 32,767
                  return edit;
              })) {}

std::string TextBox::Text() const { return As<QLineEdit>(*this)->text().toUtf8().toStdString(); }

void TextBox::SetText(const std::string& text) { As<QLineEdit>(*this)->setText(QString::fromUtf8(text)); }

void TextBox::SetPasswordChar(char masked) {
    // Only whether the character is zero matters; the mask drawn is the style's own. Text() still
    // returns the real text, since the echo mode changes just the display.
    As<QLineEdit>(*this)->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TextBox::SetImeOff() {
    QLineEdit* edit = As<QLineEdit>(*this);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// --- ComboBox

ComboBox::ComboBox(Form& form, const Twips& where, Container* in)
    : ComboBox(form, where, ComboStyle::DropDownCombo, in) {}

ComboBox::ComboBox(Form& form, const Twips& where, ComboStyle style, Container* in)
    : Control(form, MakeHost(form, in, "ComboBox", where, [style](QWidget* parent) {
                  auto* combo = new ComboWidget(parent);
                  // A pure list has no edit part, so its editing flag stays false and each choice
                  // by the user counts.
                  if (style == ComboStyle::DropDownList) return combo;
                  combo->setEditable(true);
                  combo->setLineEdit(new ComboEdit(combo));
                  // By default Enter would add the typed text to the list as a new entry, which
                  // would change ListCount.
                  combo->setInsertPolicy(QComboBox::NoInsert);
                  combo->setCompleter(nullptr);  // the edit part takes what is typed, as it is typed
                  return combo;
              })) {
    auto* combo = static_cast<ComboWidget*>(As<QComboBox>(*this));
    // The user chose an entry from the list, by the mouse or the arrow keys; SetListIndex raises its own Click.
    QObject::connect(combo, &QComboBox::activated, combo, [this, combo](int index) {
        // Qt sends activated for the user's actions only, and also when the current entry is
        // picked again. Picking it again therefore raises Click, whereas SetListIndex with the
        // current index does not.
        if (!combo->quiet && !combo->editing && index >= 0 && Click) RaiseFor(form_, [this] { Click(); });
    });
}

void ComboBox::AddItem(const std::string& item) {
    auto* combo = static_cast<ComboWidget*>(As<QComboBox>(*this));
    // Qt chooses the first entry of an empty list by itself; a combo box's list chooses nothing until told.
    const bool wasEmpty = combo->count() == 0;
    // Dropping Qt's own choice below also empties the edit part, so the text is saved first. If
    // "ab" was typed and "x" is the first entry added, Qt shows "x", index -1 clears it and
    // setEditText brings "ab" back. Without an edit part, setEditText does nothing.
    const QString text = combo->currentText();
    combo->quiet = true;
    combo->addItem(QString::fromUtf8(item));
    if (wasEmpty) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    combo->quiet = false;
}

void ComboBox::SetItemData(int index, long data) {
    QComboBox* combo = As<QComboBox>(*this);
    if (index >= 0 && index < combo->count()) combo->setItemData(index, QVariant::fromValue<qlonglong>(data));
}

long ComboBox::ItemData(int index) const {
    QComboBox* combo = As<QComboBox>(*this);
    // 0 is returned for an index out of range and also for an entry that was given no data, so the
    // caller cannot tell these apart from a stored 0.
    if (index < 0 || index >= combo->count()) return 0;
    return static_cast<long>(combo->itemData(index).toLongLong());
}

int ComboBox::ListCount() const { return As<QComboBox>(*this)->count(); }

std::string ComboBox::List(int index) const {
    QComboBox* combo = As<QComboBox>(*this);
    // This covers -1 too, so List(ListIndex()) gives an empty string while nothing is chosen.
    if (index < 0 || index >= combo->count()) return {};
    return combo->itemText(index).toUtf8().toStdString();
}

int ComboBox::ListIndex() const { return As<QComboBox>(*this)->currentIndex(); }

void ComboBox::SetListIndex(int index) {
    QComboBox* combo = As<QComboBox>(*this);
    // With three entries, -1 to 2 are accepted and -1 clears the choice. Anything else, or the
    // index already current, changes nothing and raises nothing.
    if (index < -1 || index >= combo->count() || index == combo->currentIndex()) return;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not send activated, so Click is raised here, after the new index is in
    // place for the handler to read. Clearing the choice raises none.
    if (index >= 0 && !static_cast<ComboWidget*>(combo)->quiet && Click) RaiseFor(form_, [this] { Click(); });
}

std::string ComboBox::Text() const { return As<QComboBox>(*this)->currentText().toUtf8().toStdString(); }

// --- CheckBox

CheckBox::CheckBox(Form& form, const Twips& where, const std::string& caption, Container* in)
    : Control(form, MakeHost(form, in, "CheckBox", where,
                             [&](QWidget* parent) { return new QCheckBox(QString::fromUtf8(caption), parent); })) {}

std::int16_t CheckBox::Value() const {
    switch (As<QCheckBox>(*this)->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::SetValue(std::int16_t value) {
    QCheckBox* box = As<QCheckBox>(*this);
    // The third state stays available afterwards, so the user's clicks then step through it as
    // well.
    if (value == 2) box->setTristate(true);
    // Any value other than 1 and 2, negative ones included, clears the box.
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// --- DTPicker

namespace {
// Carries whether the program is setting the date, which is no change by the user.
class PickerWidget : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    bool quiet = false;

protected:
    // Tab leaves the picker, as it leaves every other control; the arrows and the calendar choose the day.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
}  // namespace

DTPicker::DTPicker(Form& form, const Twips& where, Container* in)
    : Control(form, MakeHost(form, in, "DTPicker", where, [](QWidget* parent) {
                  auto* picker = new PickerWidget(QDate::currentDate(), parent);
                  picker->setCalendarPopup(true);
                  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
                  return picker;
              })) {
    // The picker already holds today's date when the signal is connected, so the starting date
    // raises no Change.
    auto* picker = static_cast<PickerWidget*>(As<QDateEdit>(*this));
    QObject::connect(picker, &QDateEdit::dateChanged, picker, [this, picker] {
        if (!picker->quiet && Change) RaiseFor(form_, [this] { Change(); });
    });
}

PickerDate DTPicker::Value() const {
    const QDate date = As<QDateEdit>(*this)->date();
    return {date.year(), date.month(), date.day()};
}

void DTPicker::SetValue(const PickerDate& date) {
    auto* picker = static_cast<PickerWidget*>(As<QDateEdit>(*this));
    const QDate day(date.year, date.month, date.day);
    // A date that does not exist, such as 30 February, leaves the shown date as it is.
    if (!day.isValid()) return;
    // setDate sends dateChanged before it returns, so the flag needs to be up only around this one
    // call.
    picker->quiet = true;
    picker->setDate(day);
    picker->quiet = false;
}

// --- Shape

Shape::Shape(Form& form, const Twips& where, Rgb border, Container* in)
    : Control(form, MakeHost(form, in, "Shape", where, [&](QWidget* parent) {
                  auto* shape = new ShapeWidget(parent, ToQColor(border));
                  // Without the mark, a label made later would take the shape for the lowest
                  // windowed sibling and go beneath it.
                  shape->setProperty(kWindowless, true);
                  // Since each new shape goes to the very bottom, a later shape lies under the
                  // earlier ones, the opposite of labels.
                  shape->lower();  // under every other control, windowless ones included
                  return shape;
              })) {}

}  // namespace platform
