#include "browser/first_request_p.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineUrlRequestInterceptor>

namespace platform {

namespace {

// Set on the one page only, and taken off again at its first main-frame request: the page's other requests and
// every other page's never pass through it.
class FirstRequestWatch : public QWebEngineUrlRequestInterceptor {
public:
    FirstRequestWatch(QWebEnginePage& page, std::function<void()> then)
        : QWebEngineUrlRequestInterceptor(&page), page_(&page), then_(std::move(then)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) Fire();
    }

    // Later, from the event loop: the request goes on its way once this call has returned.
    void Fire() {
        if (fired_) return;
        fired_ = true;
        QTimer::singleShot(0, this, [this] {
            if (page_) page_->setUrlRequestInterceptor(nullptr);
            const std::function<void()> then = std::move(then_);
            deleteLater();
            if (then) then();
        });
    }

private:
    QPointer<QWebEnginePage> page_;
    std::function<void()> then_;
    bool fired_ = false;
};

}  // namespace

void WhenMainFrameRequested(QWebEnginePage& page, std::function<void()> then, int waitMs) {
    auto* watch = new FirstRequestWatch(page, std::move(then));
    page.setUrlRequestInterceptor(watch);
    QObject::connect(&page, &QWebEnginePage::loadFinished, watch, [watch] { watch->Fire(); });
    QTimer::singleShot(waitMs, watch, [watch] { watch->Fire(); });
}

}  // namespace platform
