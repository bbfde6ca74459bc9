#pragma once

#include "ui/pageview.h"

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace Tomo::Pages {

// The page view on Qt WebEngine. Its profile (cookies, cache, local storage) lives in the data folder, so
// that a login to the marketplace outlives the program; downloads go to the user's download folder.
// Pages that ask for a new window open in this view; a page's script cannot close it.
class WebPageView final : public Ui::PageView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPageView)

public:
    // profileFolder: where the profile's files are kept.
    WebPageView(const QString &profileFolder, QWidget *parent = nullptr);
    ~WebPageView() override;

    void navigate(const QUrl &address) override;
    void goBack() override;
    void goForward() override;
    void stop() override;
    void refresh() override;
    QUrl currentUrl() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void focusBody() override;

    QWebEngineView *view() const { return m_view; }
    QWebEngineProfile *profile() const { return m_profile; }

private:
    void startDownload(QWebEngineDownloadRequest *download);

    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
};

// "Qt WebEngine 6.4.2": the engine the page views run on.
QString engineName();

// Makes the window's page views with their profile in that folder.
Ui::PageViewFactory webPageViewFactory(const QString &profileFolder);

} // namespace Tomo::Pages
