// The module kelta_advertisement_web: the only code of the program that links the web engine.
#include "ui/page_templates/advertisement_web.h"

#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace
{

// The content of an idle kiosk gets nothing it asks for: no device, location or notification, no second window.
class AdvertisementWebPage : public QWebEnginePage
{
public:
    explicit AdvertisementWebPage(QObject* parent)
        : QWebEnginePage(parent)
    {
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
    }

protected:
    QWebEnginePage* createWindow(WebWindowType type) override
    {
        Q_UNUSED(type);
        return nullptr;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) QWidget* kelta_advertisement_web_view(
    QWidget* parent, const QString& url)
{
    static_assert(std::is_same_v<decltype(&kelta_advertisement_web_view), kelta::AdvertisementWebView>);
    auto* web_view = new QWebEngineView(parent);
    web_view->setPage(new AdvertisementWebPage(web_view));
    // Downloads started by the content are dropped.
    QObject::connect(web_view->page()->profile(), &QWebEngineProfile::downloadRequested, web_view,
        [](QWebEngineDownloadRequest* download) { download->cancel(); });
    // The address as written: no check, no scheme added.
    if (!url.isEmpty()) {
        web_view->load(QUrl(url));
    }
    return web_view;
}
