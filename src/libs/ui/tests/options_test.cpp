// The options dialog from the window: the first start, OK, キャンセル and 適用, the proxy port check, the pages per
// search, the debug sheet, and the service credentials: an application ID moves the requests from the demo
// service to the configured one (a second simulator here), is kept only in its 0600 store file and never
// logged, and clearing it returns to the demo.

#include "catalogue/catalogfiles.h"
#include "catalogue/genretable.h"
#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "shell/inifile.h"
#include "shell/logging.h"
#include "ui/formoption.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/mainarea.h"
#include "ui/maintoolbar.h"
#include "ui/resultgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

using namespace Tomo;

// Each test runs on a window started in init against a freshly emptied credentials folder. The
// fixture's own simulator plays the demo service, and m_configured is the one serviceFor switches
// to once an application ID is present, so which simulator logged a request shows which setup the
// window used.
class OptionsTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartShowsTheMessageThenTheDialog();
    void okSavesEveryKeyInOrderAndCancelWritesNothing();
    void applyFollowsTheValues();
    void proxyPortMustBeANumber_data();
    void proxyPortMustBeANumber();
    void credentialsOfIdCharactersOnly_data();
    void credentialsOfIdCharactersOnly();
    void pagesPerSearchRestartsPaging();
    void debugSheetHidesAddressesAndCredentials();
    void applicationIdSwitchesTheService();
    void affiliateIdFollowsTheUser();
    void connectionTestInWords();
    void connectionTestLeavesTheAppliedService();
    void genreDataReset();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    Ui::FormOption *openOptions();
    // Looks the name up among the open dialog's children. With no dialog, or no child of that name
    // and type, it warns with the name and returns null, so the log names the box a failing test
    // was reaching for.
    template <typename T> T *child(const QString &name) const
    {
        T *found = m_dialog ? m_dialog->findChild<T *>(name) : nullptr;
        if (!found) {
            qWarning("no %s", qPrintable(name));
        }
        return found;
    }
    // Replaces the box's whole text in one step, as a paste over the full contents would; any
    // cleaning the dialog does shows in text() afterwards.
    void type(const QString &box, const QString &text) { child<QLineEdit>(box)->setText(text); }
    QByteArray settingsBytes() const;
    // What the credentials store holds once the window's reads and writes of it have ended.
    Ui::ServiceCredentials storedCredentials()
    {
        // Waits up to ten seconds for the credentials thread to go idle. A timeout only warns and
        // the file is read anyway, so a write still under way can show up as the old value in a
        // comparison.
        if (!QTest::qWaitFor([this] { return !m_fixture.credentialThread.isBusy(); }, 10000)) {
            qWarning("the credentials store is still busy");
        }
        return Ui::readStoredCredentials(m_fixture.services.credentialStore);
    }
    // Polls the fixture's engine for up to twenty seconds until no job is left. Being a QTRY macro
    // inside a helper, a timeout records the failure and returns from this helper only, and the
    // calling test goes on.
    void waitForRequests() { QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000); }

    TestSupport::ProgramFixture m_fixture;
    // The service an application ID leads to.
    std::unique_ptr<Simulator::Server> m_configured = std::make_unique<Simulator::Server>();
    // Made once for the whole run; init deletes and recreates it before each start.
    QTemporaryDir m_config;
    std::unique_ptr<Ui::FormLogo> m_splash;
    // A guarded pointer that turns null once the dialog object is destroyed. The tests wait on
    // that with QTRY_VERIFY(!m_dialog) after OK, and cleanup uses it to skip a dialog that is
    // already gone.
    QPointer<Ui::FormOption> m_dialog;
};

void OptionsTest::initTestCase()
{
    m_fixture.initTestCase();
    QVERIFY(m_configured->start(0));
    // The configured simulator refuses this one ID, which connectionTestInWords types to get a
    // refusal.
    m_configured->setRejectedId(u"refused-id"_s);
    // The credentials are kept in a folder of the test's own, without the desktop's secret service.
    m_fixture.services.credentialStore.configFolder = m_config.path();
    m_fixture.services.credentialStore.useKeychain = false;
    const QString demo = m_fixture.server()->baseUrl();
    const QString configured = m_configured->baseUrl();
    // Builds the service setup from the settings and credentials. With no application ID it is the
    // demo at the fixture's server. With one it points at m_configured, leaves demo mode, and
    // carries the ID as the developer ID, the access key and the settings' allowed site. For
    // example, ID "app-id-4711" with key "access-key-0815" sends searches to m_configured, as
    // applicationIdSwitchesTheService checks.
    m_fixture.services.serviceFor
        = [demo, configured](const Shell::Settings &settings, const Ui::ServiceCredentials &credentials) {
              Web::ServiceSetup setup = Web::ServiceSetup::demoAt(demo);
              if (!credentials.applicationId.isEmpty()) {
                  setup = Web::ServiceSetup::demoAt(configured);
                  setup.demo = false;
                  setup.developerIds = { credentials.applicationId };
                  setup.endpoints.accessKey = credentials.accessKey;
                  setup.endpoints.allowedSite = settings.allowedSite;
              }
              // Set after both branches, so the affiliate ID reaches the demo service too;
              // affiliateIdFollowsTheUser reads it in the fixture server's log with no application
              // ID set.
              setup.endpoints.affiliateId = credentials.affiliateId;
              return setup;
          };
}

void OptionsTest::init()
{
    m_fixture.init();
    // Emptied before the window starts below, because the window reads the stored credentials
    // while it starts; every test therefore begins with nothing in the credentials file.
    QDir(m_config.path()).removeRecursively();
    QDir().mkpath(m_config.path());
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    // Cleared after the start, so a message shown while starting does not count in a test's
    // message checks.
    m_fixture.messages.messages.clear();
    m_configured->clearRequestLog();
    // connectionTestLeavesTheAppliedService sets a required site on the configured simulator;
    // clearing it here keeps a test that ended early from leaving it for the next one.
    m_configured->setRequiredSite({});
}

void OptionsTest::cleanup()
{
    // An open dialog is rejected before the window is closed, so a test that failed with the
    // dialog up leaves nothing applied; the splash is reset last, after the window it gives access
    // to has been closed.
    if (m_dialog) {
        m_dialog->reject();
    }
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

Ui::FormOption *OptionsTest::openOptions()
{
    // Opens through the toolbar button as a user would. The wait below gives up after ten seconds
    // and returns null, which each QVERIFY(openOptions()) turns into a failure.
    main()->toolBar()->button(Ui::ToolCommand::Options)->trigger();
    // The dialog opens once the credentials store has been read on its own thread.
    if (!QTest::qWaitFor([this] { return main()->optionDialog() != nullptr; }, 10000)) {
        return nullptr;
    }
    // Kept in m_dialog so child(), type() and cleanup reach this dialog.
    m_dialog = qobject_cast<Ui::FormOption *>(main()->optionDialog());
    return m_dialog;
}

QByteArray OptionsTest::settingsBytes() const
{
    QFile file(Shell::settingsFilePath());
    // Gives an empty array when the settings file can't be opened, for instance before the first
    // save, so a before-and-after comparison also holds when no file exists yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void OptionsTest::firstStartShowsTheMessageThenTheDialog()
{
    // The window that init started is closed and dropped first. After the fixture's init gives a
    // new data folder, the splash is built by hand, with only the program name as its arguments,
    // rather than through m_fixture.start().
    main()->close();
    m_splash.reset();
    m_fixture.init(); // a new data folder: a first start
    auto splash = std::make_unique<Ui::FormLogo>(QStringList { u"tomobrowse"_s }, m_fixture.services);
    splash->show();
    QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow() && splash->mainWindow()->startupComplete(), 20000);
    // By the time startup completed, exactly one message had been shown: the first-start notice.
    // The dialog is waited for only after that check.
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages.first().text, u"初めて起動されました。初期設定を行ってください。"_s);
    QTRY_VERIFY(splash->mainWindow()->optionDialog());
    QDialog *dialog = splash->mainWindow()->optionDialog();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"環境設定"_s);
    dialog->reject();
    // Handed to m_splash so cleanup closes this window like any other.
    m_splash = std::move(splash);
}

void OptionsTest::okSavesEveryKeyInOrderAndCancelWritesNothing()
{
    // キャンセル: nothing is written, whatever was changed.
    const QByteArray before = settingsBytes();
    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_s)->click();
    type(u"TextBrowser"_s, u"/usr/bin/firefox"_s);
    child<QPushButton>(u"CommandCancel"_s)->click();
    // キャンセル leaves the file byte for byte as it was, although a page count and a browser had been
    // changed.
    QCOMPARE(settingsBytes(), before);
    // The window's page count is still 1, although three pages were clicked.
    QCOMPARE(main()->settings().pages, 1);

    // OK: the whole file in its order, with the new values.
    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_s)->click();
    type(u"TextBrowser"_s, u"/usr/bin/firefox"_s);
    child<QPlainTextEdit>(u"TextStartAddress"_s)->setPlainText(u"  東京都千代田区  "_s);
    child<QPushButton>(u"CommandOK"_s)->click();
    QTRY_VERIFY(!m_dialog);
    const QString text = QString::fromUtf8(settingsBytes()); // the values here are ASCII or checked below
    QStringList keys;
    // Each line is cut at its first '='. A section line such as "[OPTION]" has none and comes
    // through whole, while "PAGES=3" gives "PAGES".
    for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        keys.append(line.section(u'=', 0, 0));
    }
    // The list is compared in full, so a missing, extra or reordered key fails the test.
    QCOMPARE(keys,
        (QStringList { u"[FORM MAIN]"_s, u"LEFT"_s, u"TOP"_s, u"WIDTH"_s, u"HEIGHT"_s, u"WINDOW SHADE"_s, u"STATE"_s,
            u"[OPTION]"_s, u"PAGES"_s, u"PANE"_s, u"INFORMATION PANEL"_s, u"IMAGE"_s, u"SPLIT"_s, u"START ADDRESS"_s,
            u"BROWSER"_s, u"PROXY USE"_s, u"PROXY ADDRESS"_s, u"PROXY PORT"_s, u"[SERVICE]"_s, u"API"_s,
            u"ALLOWED SITE"_s }));
    const Shell::Settings saved = Shell::loadSettings(Shell::settingsFilePath(), 19200, 14400);
    QCOMPARE(saved.pages, 3);
    QCOMPARE(saved.browser, u"/usr/bin/firefox"_s);
    // The blanks typed around the start address are gone in the saved value.
    QCOMPARE(saved.startAddress, u"東京都千代田区"_s);
}

void OptionsTest::applyFollowsTheValues()
{
    QVERIFY(openOptions());
    QPushButton *apply = child<QPushButton>(u"CommandApply"_s);
    // Apply starts disabled and is enabled only while a value differs from the stored one. Each
    // change below is undone to show that going back to the stored value disables it again.
    QVERIFY(!apply->isEnabled());
    child<QCheckBox>(u"CheckProxyUse"_s)->click();
    QVERIFY(apply->isEnabled());
    child<QCheckBox>(u"CheckProxyUse"_s)->click();
    QVERIFY(!apply->isEnabled());
    type(u"TextProxyPort"_s, u"8080"_s);
    QVERIFY(apply->isEnabled());
    type(u"TextProxyPort"_s, QString()); // the stored value again
    QVERIFY(!apply->isEnabled());
    child<QComboBox>(u"ComboApi"_s)->setCurrentIndex(1);
    QVERIFY(apply->isEnabled());
    child<QComboBox>(u"ComboApi"_s)->setCurrentIndex(0);
    QVERIFY(!apply->isEnabled());
    // The access key enables Apply as the other boxes do. Nothing is applied here; cleanup rejects
    // the dialog.
    type(u"TextAccessKey"_s, u"key"_s);
    QVERIFY(apply->isEnabled());
    // A line break typed or pasted into a one-line box is taken out.
    type(u"TextProxyAdrs"_s, u"proxy\r\n.example\t"_s);
    // Carriage return, line feed and tab are all removed, not replaced with blanks:
    // "proxy\r\n.example\t" becomes "proxy.example".
    QCOMPARE(child<QLineEdit>(u"TextProxyAdrs"_s)->text(), u"proxy.example"_s);
}

void OptionsTest::proxyPortMustBeANumber_data()
{
    // The port must be 1 to 65535 in plain digits. Letters, 0, 65536 and a leading '+' are
    // refused, while 65535 and " 8080 " pass, the blanks being trimmed before the check.
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("zero") << u"0"_s << false;
    QTest::newRow("too large") << u"65536"_s << false;
    QTest::newRow("sign") << u"+80"_s << false;
    QTest::newRow("largest") << u"65535"_s << true;
    QTest::newRow("usual") << u" 8080 "_s << true;
}

void OptionsTest::proxyPortMustBeANumber()
{
    QFETCH(QString, port);
    QFETCH(bool, accepted);
    const QByteArray before = settingsBytes();
    QVERIFY(openOptions());
    // The proxy is switched on and given an address, so the port is the only value that can be
    // refused.
    child<QCheckBox>(u"CheckProxyUse"_s)->click();
    type(u"TextProxyAdrs"_s, u"proxy.example"_s);
    type(u"TextProxyPort"_s, port);
    child<QPushButton>(u"CommandApply"_s)->click();
    // Exactly one message in either case: the refusal or the restart notice.
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    if (!accepted) {
        QCOMPARE(m_fixture.messages.messages.first().text, u"ポート番号は1～65535の数字で入力してください。"_s);
        // A refused port stops the whole Apply. The file is byte for byte as before, and the
        // window's proxy stays off although the box was ticked.
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!main()->settings().proxyUse);
        return;
    }
    // A changed proxy takes a restart; the new one is stored trimmed.
    QCOMPARE(m_fixture.messages.messages.first().text,
        u"プロキシの設定が変更されました。変更を反映する為、Tomobrowse を再起動して下さい。"_s);
    // With " 8080 " the window holds "8080", and proxyText gives "proxy.example:8080".
    QCOMPARE(main()->settings().proxyPort, port.trimmed());
    QCOMPARE(main()->settings().proxyText(), u"proxy.example:"_s + port.trimmed());
}

void OptionsTest::credentialsOfIdCharactersOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Each row types into one box. Besides letters and digits only '-', '_' and '.' pass, so a
    // space, '&', '=', '/' and full-width digits are refused, while blanks around a value are
    // trimmed rather than refused.
    QTest::newRow("ID with a space inside") << u"TextApplicationId"_s << u"10123 456"_s << false;
    QTest::newRow("key with a query character") << u"TextAccessKey"_s << u"pk_a&b=c"_s << false;
    QTest::newRow("affiliate ID with a slash") << u"TextAffiliateId"_s << u"0a1b/../x"_s << false;
    QTest::newRow("ID in full-width digits") << u"TextApplicationId"_s << u"１０１２"_s << false;
    QTest::newRow("key of today's form, blanks around") << u"TextAccessKey"_s << u" pk_Ab-9 "_s << true;
    QTest::newRow("affiliate ID with dots") << u"TextAffiliateId"_s << u"0a1b2c3d.4e5f6a7b"_s << true;
}

void OptionsTest::credentialsOfIdCharactersOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // Read before the dialog opens; storedCredentials waits for the credentials thread, so no read
    // by the window is still running.
    const Ui::ServiceCredentials before = storedCredentials();
    QVERIFY(openOptions());
    type(box, text);
    child<QPushButton>(u"CommandOK"_s)->click();
    if (!accepted) {
        QCOMPARE(m_fixture.messages.messages.size(), 1);
        QCOMPARE(m_fixture.messages.messages.first().text,
            u"アプリケーションID・アクセスキー・アフィリエイトIDには、英数字と「-」「_」「.」だけを入力してください。"_s);
        // The dialog stays open on the tab of the boxes, and nothing is stored.
        QVERIFY(m_dialog && m_dialog->isVisible());
        // Tab index 1 of the dialog is the one holding the credential boxes.
        QCOMPARE(m_dialog->findChild<QTabWidget *>()->currentIndex(), 1);
        QVERIFY(storedCredentials() == before);
        return;
    }
    // An accepted value closes the dialog without any message and changes what the store holds.
    QTRY_VERIFY(!m_dialog);
    QVERIFY(m_fixture.messages.messages.isEmpty());
    QVERIFY(storedCredentials() != before);
}

void OptionsTest::pagesPerSearchRestartsPaging()
{
    // A search and one step of paging set up page 2 with the back button enabled, so the test can
    // show that the new page count undoes both.
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    main()->clickSearchNext();
    waitForRequests();
    QCOMPARE(main()->currentPage(), 2);
    QVERIFY(main()->mainArea()->backButton()->isEnabled());

    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_s)->click();
    child<QPushButton>(u"CommandApply"_s)->click();
    QCOMPARE(main()->settings().pages, 3);
    // Applying three pages per search starts over on page 1 with both paging buttons off, rather
    // than keeping the page the window was on.
    QCOMPARE(main()->currentPage(), 1);
    QVERIFY(!main()->mainArea()->nextButton()->isEnabled());
    QVERIFY(!main()->mainArea()->backButton()->isEnabled());
    // Apply turns off again, because the applied values are now the stored ones.
    QVERIFY(!child<QPushButton>(u"CommandApply"_s)->isEnabled());
}

void OptionsTest::debugSheetHidesAddressesAndCredentials()
{
    QVERIFY(openOptions());
    // An application ID is applied first, so the dialog's own sheet, checked at the end, has an ID
    // it could show.
    type(u"TextApplicationId"_s, u"sheet-app-id"_s);
    child<QPushButton>(u"CommandApply"_s)->click();
    m_dialog->reject();

    // A copy of the window's settings: the proxy and start address set here reach only the sheet
    // built from it, not the window.
    Shell::Settings settings = main()->settings();
    settings.proxyUse = true;
    settings.proxyAddress = u"abcde.fghijkl.mn"_s;
    settings.proxyPort = u"3128"_s;
    settings.startAddress = u"東京都"_s;
    const QString sheet = Ui::optionDebugSheet(settings, u"Debian 12"_s, u"Qt 6.4.2"_s, QString(), QString());
    const QStringList lines = sheet.split(u"\r\n"_s);
    QCOMPARE(lines.size(), 13); // twelve lines, each ended by CR LF
    // The start address is masked. The proxy address keeps its dots and each other character
    // becomes a star, so "abcde.fghijkl.mn" gives five, seven and two stars. The port is shown as
    // it is.
    QCOMPARE(lines.at(4), u"出発地点　：***"_s);
    QCOMPARE(lines.at(7), u"プロキシ  ：○"_s);
    QCOMPARE(lines.at(8), u"　アドレス：*****.*******.**"_s);
    QCOMPARE(lines.at(9), u"　ポート　：3128"_s);

    QVERIFY(openOptions());
    const QString shown = child<QPlainTextEdit>(u"TextDebug"_s)->toPlainText();
    QVERIFY(shown.contains(u"Version.  ：2.20"_s));
    // The sheet in the dialog carries the version line and leaves the applied ID out.
    QVERIFY(!shown.contains(u"sheet-app-id"_s));
}

void OptionsTest::applicationIdSwitchesTheService()
{
    const QString id = u"app-id-4711"_s;
    QVERIFY(openOptions());
    type(u"TextApplicationId"_s, id);
    type(u"TextAccessKey"_s, u"access-key-0815"_s);
    child<QPushButton>(u"CommandOK"_s)->click();
    QTRY_VERIFY(!m_dialog);
    // The window's service has left demo mode, and the service label no longer shows the demo
    // notice.
    QVERIFY(!main()->services().service.demo);
    auto *label = main()->findChild<QLabel *>(u"LabelService"_s);
    QVERIFY(label);
    QVERIFY(label->text() != QString::fromUtf16(Web::DemoServiceMessage));

    // The next search goes to the configured service with the ID.
    m_fixture.server()->clearRequestLog();
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    // The demo simulator got no request at all, and the configured one's first request carried the
    // ID as its applicationId parameter.
    QVERIFY(m_fixture.server()->requestLog().isEmpty());
    const QStringList sent = m_configured->requestLog();
    QVERIFY(!sent.isEmpty());
    QVERIFY2(sent.first().contains(u"applicationId="_s + id), qPrintable(sent.first()));

    // The ID is in its store file (0600) and nowhere else: not in the data folder, not in a log line.
    main()->close();
    // Every file under the data folder and the credentials folder is read, hidden files and
    // subfolders included. A file holding the ID must lie in the credentials folder and grant no
    // read or write to group or others.
    for (const QString &folder : { Shell::dataFolder(), m_config.path() }) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (!bytes.contains(id.toUtf8())) {
                continue;
            }
            QVERIFY2(folder == m_config.path(), qPrintable(path));
            QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                QFile::Permissions());
        }
    }
    // The debug logger's console text must not hold the ID either.
    QVERIFY(!Shell::DebugLogger::instance()->consoleText().contains(id));

    // A new start takes the stored ID; clearing it goes back to the demo service.
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    // A new start reads the stored ID back, and the box shows it only in password echo mode.
    QVERIFY(openOptions());
    QCOMPARE(child<QLineEdit>(u"TextApplicationId"_s)->text(), id);
    QCOMPARE(child<QLineEdit>(u"TextApplicationId"_s)->echoMode(), QLineEdit::Password);
    // Applying an empty ID returns to the demo at once on Apply: demo mode, the demo notice on the
    // label, and the next search reaches only the fixture's server.
    type(u"TextApplicationId"_s, QString());
    child<QPushButton>(u"CommandApply"_s)->click();
    QVERIFY(main()->services().service.demo);
    label = main()->findChild<QLabel *>(u"LabelService"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), QString::fromUtf16(Web::DemoServiceMessage));
    m_configured->clearRequestLog();
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    QVERIFY(m_configured->requestLog().isEmpty());
    QVERIFY(!m_fixture.server()->requestLog().isEmpty());
}

void OptionsTest::affiliateIdFollowsTheUser()
{
    // programs is the ID the window uses when none is stored; own is the one the user types.
    const QString programs = u"7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_s;
    const QString own = u"0a1b2c3d.4e5f6a7b"_s;
    // The request of a search (empty when it found nothing). The thumbnails of the list before may still be
    // on their way to the same server.
    const auto search = [this] {
        m_fixture.server()->clearRequestLog();
        main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
        main()->ichibaPanel()->searchButton()->click();
        waitForRequests();
        if (main()->searchResults().isEmpty()) {
            return QString();
        }
        // Only the search request is counted, because the log can also hold picture requests of
        // the previous list. Anything but exactly one search gives an empty string, as an empty
        // result list does.
        const QStringList sent = m_fixture.server()->requestLog().filter(u"/IchibaItem/Search/"_s);
        return sent.size() == 1 ? sent.first() : QString();
    };
    const auto apply = [this](const QString &id) {
        QVERIFY(openOptions());
        type(u"TextAffiliateId"_s, id);
        child<QPushButton>(u"CommandOK"_s)->click();
        QTRY_VERIFY(!m_dialog);
    };
    const auto openMarketplaceTop = [this] {
        m_fixture.opened.clear();
        main()->toolBar()->button(Ui::ToolCommand::IchibaTopJapanese)->trigger();
        // The first address handed to the desktop opener, or an empty string when none was.
        return m_fixture.opened.value(0).toString();
    };

    // Nothing stored: the program's own ID, shown in the dialog and sent.
    QVERIFY(openOptions());
    // With nothing stored, the dialog shows the program's own ID, masked, and that ID is sent with
    // the search.
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_s)->text(), programs);
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_s)->echoMode(), QLineEdit::Password);
    m_dialog->reject();
    QTRY_VERIFY(!m_dialog);
    QVERIFY(search().contains(u"&affiliateId="_s + programs));

    // The user's own: sent, in the links the service makes and in the marketplace links.
    apply(own);
    // The user's ID goes out with the search and appears in the item links the service returned.
    // The marketplace top link also carries it, going through the redirect with the top page as
    // its pc parameter.
    QVERIFY(search().contains(u"&affiliateId="_s + own));
    QVERIFY(main()->searchResults().at(0).affiliateUrl.toString().contains(u"/hgc/"_s + own + u'/'));
    QCOMPARE(openMarketplaceTop(),
        u"https://hb.afl.rakuten.co.jp/hgc/"_s + own + u"/?pc=https%3A%2F%2Fwww.rakuten.co.jp%2F"_s);
    QCOMPARE(storedCredentials().affiliateId, own);

    // None: no parameter, the item's own page on a double click, the marketplace page itself.
    apply(QString());
    const QString sent = search();
    // With the ID cleared, no affiliateId parameter is sent at all, not even an empty one.
    QVERIFY2(!sent.contains(u"affiliateId"_s), qPrintable(sent));
    const WebService::ItemRecord first = main()->searchResults().at(0);
    // Without an affiliate link the row opens the item's own address, and the marketplace top
    // opens directly.
    QVERIFY(first.affiliateUrl.toString().isEmpty());
    main()->openRowPage(0);
    QCOMPARE(main()->pageView()->currentUrl().toString(), first.itemUrl.toString());
    QVERIFY(main()->pageView()->currentUrl().toString().contains(u"/item/"_s));
    QCOMPARE(openMarketplaceTop(), u"https://www.rakuten.co.jp/"_s);
    // Kept as none, not as "not set": the dialog shows it empty again.
    QCOMPARE(storedCredentials().affiliateId, QString());
    // A cleared ID is stored as empty and shown empty, so the dialog's value equals the stored one
    // and Apply stays disabled.
    QVERIFY(openOptions());
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_s)->text(), QString());
    QVERIFY(!child<QPushButton>(u"CommandApply"_s)->isEnabled());

    // The program's own again.
    type(u"TextAffiliateId"_s, programs);
    child<QPushButton>(u"CommandOK"_s)->click();
    QTRY_VERIFY(!m_dialog);
    QVERIFY(search().contains(u"&affiliateId="_s + programs));
    // With the program's own ID back, the top link takes the url parameter form instead of pc.
    QVERIFY(openMarketplaceTop().startsWith(u"https://hb.afl.rakuten.co.jp/hgc/0f3a6c21.7b9d14e8/?url="_s));
}

void OptionsTest::connectionTestInWords()
{
    QVERIFY(openOptions());
    QLabel *result = child<QLabel>(u"LabelConnectionTest"_s);
    // init left the store empty, so the ID typed here is the only one. The configured simulator
    // refuses "refused-id", and the result label begins with the refused wording, possibly
    // followed by more text.
    type(u"TextApplicationId"_s, u"refused-id"_s);
    child<QPushButton>(u"CommandConnectionTest"_s)->click();
    QTRY_VERIFY2_WITH_TIMEOUT(result->text().startsWith(Ui::connectionTestText(Ui::ConnectionTestResult::Refused)),
        qPrintable(result->text()), 20000);
    type(u"TextApplicationId"_s, u"good-id"_s);
    type(u"TextAccessKey"_s, u"good-key"_s); // today's service takes an access key beside the ID
    child<QPushButton>(u"CommandConnectionTest"_s)->click();
    // The good pair must match the success wording exactly.
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), Ui::connectionTestText(Ui::ConnectionTestResult::Success), 20000);
    // Testing stores nothing.
    QCOMPARE(storedCredentials().applicationId, QString());
}

// A connection test of other settings, then キャンセル: the searches still go out with the applied site (the
// service refuses any other) and ID.
void OptionsTest::connectionTestLeavesTheAppliedService()
{
    // The configured simulator now refuses any site but this one, so a search can succeed only
    // with the applied settings.
    m_configured->setRequiredSite(u"https://applied.example"_s);
    QVERIFY(openOptions());
    type(u"TextApplicationId"_s, u"applied-id"_s);
    type(u"TextAccessKey"_s, u"applied-key"_s);
    type(u"TextAllowedSite"_s, u"https://applied.example/app"_s);
    child<QPushButton>(u"CommandOK"_s)->click();
    QTRY_VERIFY(!m_dialog);

    QVERIFY(openOptions());
    QLabel *result = child<QLabel>(u"LabelConnectionTest"_s);
    type(u"TextApplicationId"_s, u"tested-id"_s);
    type(u"TextAllowedSite"_s, u"https://tested.example"_s);
    // The test with another ID and site is refused. Rejecting the dialog afterwards must leave the
    // applied ID and site in force.
    child<QPushButton>(u"CommandConnectionTest"_s)->click();
    QTRY_VERIFY2_WITH_TIMEOUT(result->text().startsWith(Ui::connectionTestText(Ui::ConnectionTestResult::Refused)),
        qPrintable(result->text()), 20000);
    m_dialog->reject();
    QTRY_VERIFY(!m_dialog);

    m_configured->clearRequestLog();
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    // The required site is cleared once the search has run, before the checks.
    m_configured->setRequiredSite({});
    QVERIFY(!main()->searchResults().isEmpty());
    const QStringList sent = m_configured->requestLog().filter(u"/IchibaItem/Search/"_s);
    QCOMPARE(sent.size(), 1);
    // The applicationId parameter is read from the logged target's query: it must be the applied
    // ID, not the tested one.
    QCOMPARE(QUrlQuery(QUrl(sent.first()).query()).queryItemValue(u"applicationId"_s), u"applied-id"_s);
}

void OptionsTest::genreDataReset()
{
    const QString genreFile = Catalogue::genreFilePath(Catalogue::catalogueFolder());
    // The start left a genre file. It is replaced with a few bytes of other content, and the load
    // at the end must succeed on the file the reset rewrote.
    QVERIFY(QFile::exists(genreFile));
    // A catalogue that differs from the service's: the reset must not keep any of it.
    QFile::remove(genreFile);
    QFile stale(genreFile);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    QVERIFY(openOptions());
    // The log is cleared after the dialog opens, so any request seen afterwards came from the
    // reset button.
    m_fixture.server()->clearRequestLog();
    // No: nothing happens.
    m_fixture.messages.answers = { Util::MessageAnswer::No };
    // The fixture's message stub gives the queued answer. With No, the question is shown and no
    // request goes out.
    child<QPushButton>(u"CommandGenreReset"_s)->click();
    QCOMPARE(m_fixture.messages.messages.last().text, u"ジャンルデータを初期化しますか？"_s);
    QVERIFY(m_fixture.server()->requestLog().isEmpty());

    m_fixture.messages.answers = { Util::MessageAnswer::Yes };
    child<QPushButton>(u"CommandGenreReset"_s)->click();
    // Right after the click answered Yes, the label shows the in-progress text and the button is
    // disabled. Within thirty seconds the label shows the done text and the button is enabled
    // again.
    QCOMPARE(child<QLabel>(u"LabelGenreReset"_s)->text(), u"ジャンルデータ初期化中・・・"_s);
    QVERIFY(!child<QPushButton>(u"CommandGenreReset"_s)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(u"LabelGenreReset"_s)->text(), u"初期化しました。"_s, 30000);
    QVERIFY(child<QPushButton>(u"CommandGenreReset"_s)->isEnabled());

    // The first levels of the three markets and the areas were fetched, shown and saved; the file loads.
    const QStringList sent = m_fixture.server()->requestLog();
    const auto asked = [&sent](const QString &part) {
        // True when any logged target contains the part as a substring.
        return std::any_of(sent.begin(), sent.end(), [&part](const QString &target) { return target.contains(part); });
    };
    QVERIFY(asked(u"IchibaGenre"_s));
    QVERIFY(asked(u"BooksGenre"_s));
    QVERIFY(asked(u"AuctionGenre"_s));
    QVERIFY(asked(u"GetAreaClass"_s));
    Catalogue::GenreTable loaded;
    // The rewritten file loads as a genre table, and each of the four root keys has children in
    // the window's tree.
    QVERIFY(Catalogue::loadGenreTable(loaded, genreFile));
    Favorites::KeyedTreeModel *tree = main()->genreTree()->keyedModel();
    for (const QString &root : { u"Genre_0"_s, u"Books_1"_s, u"Auction_0"_s, u"Area_0"_s }) {
        QVERIFY2(!tree->childKeys(root).isEmpty(), qPrintable(root));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
