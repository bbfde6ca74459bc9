/*
 * Builds the page view on Qt WebEngine. The constructor makes a named profile stored in the given
 * folder, a view, and a SingleViewPage that loads new-window requests into this view and drops
 * console messages; it then forwards the page's load, address and hover signals as the PageView
 * signals. Navigation calls pass straight to the view. Downloads go to the user's download folder
 * and report when they end. The factory keeps the folder, and each view it makes gets its own
 * profile object on that folder.
 */
#include "pageview/webpageview.h"

#include "shell/launcher.h"
#include "shell/logging.h"

#include <QDir>
#include <QStandardPaths>
#include <QtWebEngineCoreVersion>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace Tomo::Pages {

namespace {

// A page that keeps everything in its view: a page asked for in a new window loads here instead, and
// script errors stay quiet.
class SingleViewPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // The returned page is parented to this one and stays hidden; the engine loads the requested
    // address into it. An address that Shell::isWebAddress rejects is dropped rather than loaded
    // here.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        // The new window is a page nobody shows; as soon as it knows its address, this page loads that
        // address and the other goes away.
        auto *opened = new QWebEnginePage(profile(), this);
        connect(opened, &QWebEnginePage::urlChanged, this, [this, opened](const QUrl &address) {
            // An empty address carries nothing to load, so the hidden page stays and waits for the
            // next change.
            if (address.isEmpty()) {
                return;
            }
            // Cutting the connection first keeps further address changes of the dying page from
            // loading a second time; deleteLater is needed because this runs inside that page's
            // own signal.
            disconnect(opened, nullptr, this, nullptr);
            opened->deleteLater();
            if (Shell::isWebAddress(address.toString())) {
                load(address);
            }
        });
        return opened;
    }
    // Console messages are discarded, whatever their level.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override { }
};

} // namespace

WebPageView::WebPageView(const QString &profileFolder, QWidget *parent)
    : Ui::PageView(parent)
{
    // A named profile keeps its cookies and cache on disk.
    m_profile = new QWebEngineProfile(u"Tomobrowse"_s, this);
    // The folder is created before it is handed to the profile, so the storage path exists on
    // first use.
    QDir().mkpath(profileFolder);
    m_profile->setPersistentStoragePath(profileFolder);
    m_profile->setCachePath(profileFolder + u"/Cache"_s);
    // Forcing persistence writes session cookies to disk as well, so a login survives a restart.
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    m_profile->setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &WebPageView::startDownload);

    m_view = new QWebEngineView(this);
    // The page is a child of the view and is deleted with it, while the profile is a child of this
    // widget; the destructor relies on that order.
    auto *page = new SingleViewPage(m_profile, m_view);
    // Without this, window.open never reaches createWindow.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_view->setPage(page);
    // The view would close itself when a page asks for it; a page's script must not close the page view.
    disconnect(page, &QWebEnginePage::windowCloseRequested, nullptr, nullptr);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(page, &QWebEnginePage::loadStarted, this, &WebPageView::loadStarted);
    // historyChanged is emitted before loadFinished, so back and forward state is already current
    // when loadFinished listeners run.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        Q_EMIT historyChanged();
        Q_EMIT loadFinished(ok);
    });
    // An address change without a full load, such as an in-page jump, also updates back and
    // forward.
    connect(page, &QWebEnginePage::urlChanged, this, &WebPageView::historyChanged);
    connect(page, &QWebEnginePage::linkHovered, this, &WebPageView::statusTextChanged);
}

WebPageView::~WebPageView()
{
    // The page goes before its profile.
    delete m_view;
    m_view = nullptr;
}

// A request object is used instead of a plain address so that no-cache headers can be set; only
// this top-level request carries them.
void WebPageView::navigate(const QUrl &address)
{
    QWebEngineHttpRequest request(address);
    // The top-level page is always fetched afresh.
    request.setHeader("Cache-Control", "no-cache");
    request.setHeader("Pragma", "no-cache");
    m_view->load(request);
}

void WebPageView::goBack()
{
    m_view->back();
}

void WebPageView::goForward()
{
    m_view->forward();
}

// A stopped load ends with loadFinished(false) through the forwarding set up in the constructor.
void WebPageView::stop()
{
    m_view->stop();
}

void WebPageView::refresh()
{
    m_view->reload();
}

QUrl WebPageView::currentUrl() const
{
    return m_view->url();
}

bool WebPageView::canGoBack() const
{
    return m_view->history()->canGoBack();
}

bool WebPageView::canGoForward() const
{
    return m_view->history()->canGoForward();
}

// The widget takes keyboard focus first; the script then focuses the body, and it is guarded
// because the document may have no body yet. The script runs asynchronously.
void WebPageView::focusBody()
{
    m_view->setFocus();
    m_view->page()->runJavaScript(u"if (document.body && document.body.focus) { document.body.focus(); }"_s);
}

// The download is accepted only after its directory is set, so the file lands in the download
// folder.
void WebPageView::startDownload(QWebEngineDownloadRequest *download)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    download->setDownloadDirectory(folder);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] {
        const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        // Any end other than DownloadCompleted, such as cancelled or interrupted, is reported as a
        // failure with the engine's reason text.
        const bool ok = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        Shell::debugLog((ok ? u"Download saved: "_s : u"x Download failed: "_s) + path);
        Q_EMIT downloadFinished(path, ok, ok ? QString() : download->interruptReasonString());
    });
    Shell::StatusModel::instance()->setStatusText(u"ダウンロード中: "_s + download->downloadFileName());
    download->accept();
}

QString engineName()
{
    // The version comes from the headers at build time, not from the library loaded at run time.
    return u"Qt WebEngine "_s + QStringLiteral(QTWEBENGINECORE_VERSION_STR);
}

Ui::PageViewFactory webPageViewFactory(const QString &profileFolder)
{
    // The folder is captured by value, so the factory stays valid after the caller's string is
    // gone.
    return [profileFolder](QWidget *parent) -> Ui::PageView * { return new WebPageView(profileFolder, parent); };
}

} // namespace Tomo::Pages
