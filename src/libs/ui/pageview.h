#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace Tomo::Ui {

// The page view "WebMain" of the main window: an embedded browser the window drives. The program's own
// build gives it a web engine; a window without one (tests, tools) gets BlankPageView.
class PageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageView)

public:
    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // Loads the address as the top-level page, never from the cache.
    virtual void navigate(const QUrl &address) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stop() = 0;
    virtual void refresh() = 0;
    // The address of the page shown (or being loaded).
    virtual QUrl currentUrl() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // Gives the keyboard focus to the body of the page shown; nothing when there is none.
    virtual void focusBody() = 0;

Q_SIGNALS:
    // The top-level page began to load.
    void loadStarted();
    // The top-level page finished loading (ok false when it failed or was stopped).
    void loadFinished(bool ok);
    // What the page says in its status line (the address of a link under the pointer).
    void statusTextChanged(const QString &text);
    // Whether there is a page to go back or forward to may have changed.
    void historyChanged();
    // A download a page started has ended (ok false when it failed, with the reason); path is where it was
    // saved. The window tells the user.
    void downloadFinished(const QString &path, bool ok, const QString &reason);
};

// Makes the page view of a window.
using PageViewFactory = std::function<PageView *(QWidget *parent)>;

// A page view that shows no pages: it keeps the history of the addresses it was given and reports every
// load as finished at once.
class BlankPageView final : public PageView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BlankPageView)

public:
    explicit BlankPageView(QWidget *parent = nullptr);
    ~BlankPageView() override;

    void navigate(const QUrl &address) override;
    void goBack() override;
    void goForward() override;
    void stop() override;
    void refresh() override;
    QUrl currentUrl() const override;
    bool canGoBack() const override { return m_current > 0; }
    bool canGoForward() const override { return m_current + 1 < m_history.size(); }
    void focusBody() override { }

private:
    void show(int index);

    QList<QUrl> m_history;
    int m_current = -1;
    QLabel *m_label = nullptr;
};

} // namespace Tomo::Ui
