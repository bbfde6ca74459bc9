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

using namespace Tomo;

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
    void genreDataReset();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    Ui::FormOption *openOptions();
    template <typename T> T *child(const QString &name) const
    {
        T *found = m_dialog ? m_dialog->findChild<T *>(name) : nullptr;
        if (!found) {
            qWarning("no %s", qPrintable(name));
        }
        return found;
    }
    void type(const QString &box, const QString &text) { child<QLineEdit>(box)->setText(text); }
    QByteArray settingsBytes() const;
    void waitForRequests() { QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 20000); }

    TestSupport::ProgramFixture m_fixture;
    // The service an application ID leads to.
    std::unique_ptr<Simulator::Server> m_configured = std::make_unique<Simulator::Server>();
    QTemporaryDir m_config;
    std::unique_ptr<Ui::FormLogo> m_splash;
    QPointer<Ui::FormOption> m_dialog;
};

void OptionsTest::initTestCase()
{
    m_fixture.initTestCase();
    QVERIFY(m_configured->start(0));
    m_configured->setRejectedId(u"refused-id"_qs);
    // The credentials are kept in a folder of the test's own, without the desktop's secret service.
    m_fixture.services.credentialStore.configFolder = m_config.path();
    m_fixture.services.credentialStore.useKeychain = false;
    const QString demo = m_fixture.server()->baseUrl();
    const QString configured = m_configured->baseUrl();
    m_fixture.services.serviceFor
        = [demo, configured](const Shell::Settings &, const Ui::ServiceCredentials &credentials) {
              Web::ServiceSetup setup = Web::ServiceSetup::demoAt(demo);
              if (!credentials.applicationId.isEmpty()) {
                  setup = Web::ServiceSetup::demoAt(configured);
                  setup.demo = false;
                  setup.developerIds = { credentials.applicationId };
                  setup.endpoints.accessKey = credentials.accessKey;
              }
              setup.endpoints.affiliateId = credentials.affiliateId;
              return setup;
          };
}

void OptionsTest::init()
{
    m_fixture.init();
    QDir(m_config.path()).removeRecursively();
    QDir().mkpath(m_config.path());
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    m_fixture.messages.messages.clear();
    m_configured->clearRequestLog();
}

void OptionsTest::cleanup()
{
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
    main()->toolBar()->button(Ui::ToolCommand::Options)->trigger();
    m_dialog = qobject_cast<Ui::FormOption *>(main()->optionDialog());
    return m_dialog;
}

QByteArray OptionsTest::settingsBytes() const
{
    QFile file(Shell::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void OptionsTest::firstStartShowsTheMessageThenTheDialog()
{
    main()->close();
    m_splash.reset();
    m_fixture.init(); // a new data folder: a first start
    auto splash = std::make_unique<Ui::FormLogo>(QStringList { u"tomobrowse"_qs }, m_fixture.services);
    splash->show();
    QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow() && splash->mainWindow()->startupComplete(), 20000);
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages.first().text, u"初めて起動されました。初期設定を行ってください。"_qs);
    QDialog *dialog = splash->mainWindow()->optionDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"環境設定"_qs);
    dialog->reject();
    m_splash = std::move(splash);
}

void OptionsTest::okSavesEveryKeyInOrderAndCancelWritesNothing()
{
    // キャンセル: nothing is written, whatever was changed.
    const QByteArray before = settingsBytes();
    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_qs)->click();
    type(u"TextBrowser"_qs, u"/usr/bin/firefox"_qs);
    child<QPushButton>(u"CommandCancel"_qs)->click();
    QCOMPARE(settingsBytes(), before);
    QCOMPARE(main()->settings().pages, 1);

    // OK: the whole file in its order, with the new values.
    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_qs)->click();
    type(u"TextBrowser"_qs, u"/usr/bin/firefox"_qs);
    child<QPlainTextEdit>(u"TextStartAddress"_qs)->setPlainText(u"  東京都千代田区  "_qs);
    child<QPushButton>(u"CommandOK"_qs)->click();
    QTRY_VERIFY(!m_dialog);
    const QString text = QString::fromUtf8(settingsBytes()); // the values here are ASCII or checked below
    QStringList keys;
    for (const QString &line : text.split(u"\r\n"_qs, Qt::SkipEmptyParts)) {
        keys.append(line.section(u'=', 0, 0));
    }
    QCOMPARE(keys,
        (QStringList { u"[FORM MAIN]"_qs, u"LEFT"_qs, u"TOP"_qs, u"WIDTH"_qs, u"HEIGHT"_qs, u"WINDOW SHADE"_qs,
            u"STATE"_qs, u"[OPTION]"_qs, u"PAGES"_qs, u"PANE"_qs, u"INFORMATION PANEL"_qs, u"IMAGE"_qs, u"SPLIT"_qs,
            u"START ADDRESS"_qs, u"BROWSER"_qs, u"PROXY USE"_qs, u"PROXY ADDRESS"_qs, u"PROXY PORT"_qs, u"[SERVICE]"_qs,
            u"API"_qs, u"ALLOWED SITE"_qs }));
    const Shell::Settings saved = Shell::loadSettings(Shell::settingsFilePath(), 19200, 14400);
    QCOMPARE(saved.pages, 3);
    QCOMPARE(saved.browser, u"/usr/bin/firefox"_qs);
    QCOMPARE(saved.startAddress, u"東京都千代田区"_qs);
}

void OptionsTest::applyFollowsTheValues()
{
    QVERIFY(openOptions());
    QPushButton *apply = child<QPushButton>(u"CommandApply"_qs);
    QVERIFY(!apply->isEnabled());
    child<QCheckBox>(u"CheckProxyUse"_qs)->click();
    QVERIFY(apply->isEnabled());
    child<QCheckBox>(u"CheckProxyUse"_qs)->click();
    QVERIFY(!apply->isEnabled());
    type(u"TextProxyPort"_qs, u"8080"_qs);
    QVERIFY(apply->isEnabled());
    type(u"TextProxyPort"_qs, QString()); // the stored value again
    QVERIFY(!apply->isEnabled());
    child<QComboBox>(u"ComboApi"_qs)->setCurrentIndex(1);
    QVERIFY(apply->isEnabled());
    child<QComboBox>(u"ComboApi"_qs)->setCurrentIndex(0);
    QVERIFY(!apply->isEnabled());
    type(u"TextAccessKey"_qs, u"key"_qs);
    QVERIFY(apply->isEnabled());
    // A line break typed or pasted into a one-line box is taken out.
    type(u"TextProxyAdrs"_qs, u"proxy\r\n.example\t"_qs);
    QCOMPARE(child<QLineEdit>(u"TextProxyAdrs"_qs)->text(), u"proxy.example"_qs);
}

void OptionsTest::proxyPortMustBeANumber_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << u"abc"_qs << false;
    QTest::newRow("zero") << u"0"_qs << false;
    QTest::newRow("too large") << u"65536"_qs << false;
    QTest::newRow("sign") << u"+80"_qs << false;
    QTest::newRow("largest") << u"65535"_qs << true;
    QTest::newRow("usual") << u" 8080 "_qs << true;
}

void OptionsTest::proxyPortMustBeANumber()
{
    QFETCH(QString, port);
    QFETCH(bool, accepted);
    const QByteArray before = settingsBytes();
    QVERIFY(openOptions());
    child<QCheckBox>(u"CheckProxyUse"_qs)->click();
    type(u"TextProxyAdrs"_qs, u"proxy.example"_qs);
    type(u"TextProxyPort"_qs, port);
    child<QPushButton>(u"CommandApply"_qs)->click();
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    if (!accepted) {
        QCOMPARE(m_fixture.messages.messages.first().text, u"ポート番号は1～65535の数字で入力してください。"_qs);
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!main()->settings().proxyUse);
        return;
    }
    // A changed proxy takes a restart; the new one is stored trimmed.
    QCOMPARE(m_fixture.messages.messages.first().text,
        u"プロキシの設定が変更されました。変更を反映する為、Tomobrowse を再起動して下さい。"_qs);
    QCOMPARE(main()->settings().proxyPort, port.trimmed());
    QCOMPARE(main()->settings().proxyText(), u"proxy.example:"_qs + port.trimmed());
}

void OptionsTest::credentialsOfIdCharactersOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ID with a space inside") << u"TextApplicationId"_qs << u"10123 456"_qs << false;
    QTest::newRow("key with a query character") << u"TextAccessKey"_qs << u"pk_a&b=c"_qs << false;
    QTest::newRow("affiliate ID with a slash") << u"TextAffiliateId"_qs << u"0a1b/../x"_qs << false;
    QTest::newRow("ID in full-width digits") << u"TextApplicationId"_qs << u"１０１２"_qs << false;
    QTest::newRow("key of today's form, blanks around") << u"TextAccessKey"_qs << u" pk_Ab-9 "_qs << true;
    QTest::newRow("affiliate ID with dots") << u"TextAffiliateId"_qs << u"0a1b2c3d.4e5f6a7b"_qs << true;
}

void OptionsTest::credentialsOfIdCharactersOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const Ui::ServiceCredentials before = main()->storedCredentials();
    QVERIFY(openOptions());
    type(box, text);
    child<QPushButton>(u"CommandOK"_qs)->click();
    if (!accepted) {
        QCOMPARE(m_fixture.messages.messages.size(), 1);
        QCOMPARE(m_fixture.messages.messages.first().text,
            u"アプリケーションID・アクセスキー・アフィリエイトIDには、英数字と「-」「_」「.」だけを入力してください。"_qs);
        // The dialog stays open on the tab of the boxes, and nothing is stored.
        QVERIFY(m_dialog && m_dialog->isVisible());
        QCOMPARE(m_dialog->findChild<QTabWidget *>()->currentIndex(), 1);
        QVERIFY(main()->storedCredentials() == before);
        return;
    }
    QTRY_VERIFY(!m_dialog);
    QVERIFY(m_fixture.messages.messages.isEmpty());
    QVERIFY(main()->storedCredentials() != before);
}

void OptionsTest::pagesPerSearchRestartsPaging()
{
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_qs);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    main()->clickSearchNext();
    waitForRequests();
    QCOMPARE(main()->currentPage(), 2);
    QVERIFY(main()->mainArea()->backButton()->isEnabled());

    QVERIFY(openOptions());
    child<QRadioButton>(u"OptionPages3"_qs)->click();
    child<QPushButton>(u"CommandApply"_qs)->click();
    QCOMPARE(main()->settings().pages, 3);
    QCOMPARE(main()->currentPage(), 1);
    QVERIFY(!main()->mainArea()->nextButton()->isEnabled());
    QVERIFY(!main()->mainArea()->backButton()->isEnabled());
    QVERIFY(!child<QPushButton>(u"CommandApply"_qs)->isEnabled());
}

void OptionsTest::debugSheetHidesAddressesAndCredentials()
{
    QVERIFY(openOptions());
    type(u"TextApplicationId"_qs, u"sheet-app-id"_qs);
    child<QPushButton>(u"CommandApply"_qs)->click();
    m_dialog->reject();

    Shell::Settings settings = main()->settings();
    settings.proxyUse = true;
    settings.proxyAddress = u"abcde.fghijkl.mn"_qs;
    settings.proxyPort = u"3128"_qs;
    settings.startAddress = u"東京都"_qs;
    const QString sheet = Ui::optionDebugSheet(settings, u"Debian 12"_qs, u"Qt 6.4.2"_qs, QString(), QString());
    const QStringList lines = sheet.split(u"\r\n"_qs);
    QCOMPARE(lines.size(), 13); // twelve lines, each ended by CR LF
    QCOMPARE(lines.at(4), u"出発地点　：***"_qs);
    QCOMPARE(lines.at(7), u"プロキシ  ：○"_qs);
    QCOMPARE(lines.at(8), u"　アドレス：*****.*******.**"_qs);
    QCOMPARE(lines.at(9), u"　ポート　：3128"_qs);

    QVERIFY(openOptions());
    const QString shown = child<QPlainTextEdit>(u"TextDebug"_qs)->toPlainText();
    QVERIFY(shown.contains(u"Version.  ：2.20"_qs));
    QVERIFY(!shown.contains(u"sheet-app-id"_qs));
}

void OptionsTest::applicationIdSwitchesTheService()
{
    const QString id = u"app-id-4711"_qs;
    QVERIFY(openOptions());
    type(u"TextApplicationId"_qs, id);
    type(u"TextAccessKey"_qs, u"access-key-0815"_qs);
    child<QPushButton>(u"CommandOK"_qs)->click();
    QTRY_VERIFY(!m_dialog);
    QVERIFY(!main()->services().service.demo);
    auto *label = main()->findChild<QLabel *>(u"LabelService"_qs);
    QVERIFY(label);
    QVERIFY(label->text() != QString::fromUtf16(Web::DemoServiceMessage));

    // The next search goes to the configured service with the ID.
    m_fixture.server()->clearRequestLog();
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_qs);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    QVERIFY(m_fixture.server()->requestLog().isEmpty());
    const QStringList sent = m_configured->requestLog();
    QVERIFY(!sent.isEmpty());
    QVERIFY2(sent.first().contains(u"applicationId="_qs + id), qPrintable(sent.first()));

    // The ID is in its store file (0600) and nowhere else: not in the data folder, not in a log line.
    main()->close();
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
    QVERIFY(!Shell::DebugLogger::instance()->consoleText().contains(id));

    // A new start takes the stored ID; clearing it goes back to the demo service.
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    QVERIFY(openOptions());
    QCOMPARE(child<QLineEdit>(u"TextApplicationId"_qs)->text(), id);
    QCOMPARE(child<QLineEdit>(u"TextApplicationId"_qs)->echoMode(), QLineEdit::Password);
    type(u"TextApplicationId"_qs, QString());
    child<QPushButton>(u"CommandApply"_qs)->click();
    QVERIFY(main()->services().service.demo);
    label = main()->findChild<QLabel *>(u"LabelService"_qs);
    QVERIFY(label);
    QCOMPARE(label->text(), QString::fromUtf16(Web::DemoServiceMessage));
    m_configured->clearRequestLog();
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_qs);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    QVERIFY(m_configured->requestLog().isEmpty());
    QVERIFY(!m_fixture.server()->requestLog().isEmpty());
}

void OptionsTest::affiliateIdFollowsTheUser()
{
    const QString programs = u"7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_qs;
    const QString own = u"0a1b2c3d.4e5f6a7b"_qs;
    // The request of a search (empty when it found nothing). The thumbnails of the list before may still be
    // on their way to the same server.
    const auto search = [this] {
        m_fixture.server()->clearRequestLog();
        main()->ichibaPanel()->keywordBox()->setText(u"セット"_qs);
        main()->ichibaPanel()->searchButton()->click();
        waitForRequests();
        if (main()->searchResults().isEmpty()) {
            return QString();
        }
        const QStringList sent = m_fixture.server()->requestLog().filter(u"/IchibaItem/Search/"_qs);
        return sent.size() == 1 ? sent.first() : QString();
    };
    const auto apply = [this](const QString &id) {
        QVERIFY(openOptions());
        type(u"TextAffiliateId"_qs, id);
        child<QPushButton>(u"CommandOK"_qs)->click();
        QTRY_VERIFY(!m_dialog);
    };
    const auto openMarketplaceTop = [this] {
        m_fixture.opened.clear();
        main()->toolBar()->button(Ui::ToolCommand::IchibaTopJapanese)->trigger();
        return m_fixture.opened.value(0).toString();
    };

    // Nothing stored: the program's own ID, shown in the dialog and sent.
    QVERIFY(openOptions());
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_qs)->text(), programs);
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_qs)->echoMode(), QLineEdit::Password);
    m_dialog->reject();
    QTRY_VERIFY(!m_dialog);
    QVERIFY(search().contains(u"&affiliateId="_qs + programs));

    // The user's own: sent, in the links the service makes and in the marketplace links.
    apply(own);
    QVERIFY(search().contains(u"&affiliateId="_qs + own));
    QVERIFY(main()->searchResults().at(0).affiliateUrl.toString().contains(u"/hgc/"_qs + own + u'/'));
    QCOMPARE(openMarketplaceTop(),
        u"https://hb.afl.rakuten.co.jp/hgc/"_qs + own + u"/?pc=https%3A%2F%2Fwww.rakuten.co.jp%2F"_qs);
    QCOMPARE(main()->storedCredentials().affiliateId, own);

    // None: no parameter, the item's own page on a double click, the marketplace page itself.
    apply(QString());
    const QString sent = search();
    QVERIFY2(!sent.contains(u"affiliateId"_qs), qPrintable(sent));
    const WebService::ItemRecord first = main()->searchResults().at(0);
    QVERIFY(first.affiliateUrl.toString().isEmpty());
    main()->openRowPage(0);
    QCOMPARE(main()->pageView()->currentUrl().toString(), first.itemUrl.toString());
    QVERIFY(main()->pageView()->currentUrl().toString().contains(u"/item/"_qs));
    QCOMPARE(openMarketplaceTop(), u"https://www.rakuten.co.jp/"_qs);
    // Kept as none, not as "not set": the dialog shows it empty again.
    QCOMPARE(main()->storedCredentials().affiliateId, QString());
    QVERIFY(openOptions());
    QCOMPARE(child<QLineEdit>(u"TextAffiliateId"_qs)->text(), QString());
    QVERIFY(!child<QPushButton>(u"CommandApply"_qs)->isEnabled());

    // The program's own again.
    type(u"TextAffiliateId"_qs, programs);
    child<QPushButton>(u"CommandOK"_qs)->click();
    QTRY_VERIFY(!m_dialog);
    QVERIFY(search().contains(u"&affiliateId="_qs + programs));
    QVERIFY(openMarketplaceTop().startsWith(u"https://hb.afl.rakuten.co.jp/hgc/0f3a6c21.7b9d14e8/?url="_qs));
}

void OptionsTest::connectionTestInWords()
{
    QVERIFY(openOptions());
    QLabel *result = child<QLabel>(u"LabelConnectionTest"_qs);
    type(u"TextApplicationId"_qs, u"refused-id"_qs);
    child<QPushButton>(u"CommandConnectionTest"_qs)->click();
    QTRY_VERIFY2_WITH_TIMEOUT(result->text().startsWith(Ui::connectionTestText(Ui::ConnectionTestResult::Refused)),
        qPrintable(result->text()), 20000);
    type(u"TextApplicationId"_qs, u"good-id"_qs);
    type(u"TextAccessKey"_qs, u"good-key"_qs); // today's service takes an access key beside the ID
    child<QPushButton>(u"CommandConnectionTest"_qs)->click();
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), Ui::connectionTestText(Ui::ConnectionTestResult::Success), 20000);
    // Testing stores nothing.
    QCOMPARE(main()->storedCredentials().applicationId, QString());
}

void OptionsTest::genreDataReset()
{
    const QString genreFile = Catalogue::genreFilePath(Catalogue::catalogueFolder());
    QVERIFY(QFile::exists(genreFile));
    // A catalogue that differs from the service's: the reset must not keep any of it.
    QFile::remove(genreFile);
    QFile stale(genreFile);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    QVERIFY(openOptions());
    m_fixture.server()->clearRequestLog();
    // No: nothing happens.
    m_fixture.messages.answers = { Util::MessageAnswer::No };
    child<QPushButton>(u"CommandGenreReset"_qs)->click();
    QCOMPARE(m_fixture.messages.messages.last().text, u"ジャンルデータを初期化しますか？"_qs);
    QVERIFY(m_fixture.server()->requestLog().isEmpty());

    m_fixture.messages.answers = { Util::MessageAnswer::Yes };
    child<QPushButton>(u"CommandGenreReset"_qs)->click();
    QCOMPARE(child<QLabel>(u"LabelGenreReset"_qs)->text(), u"ジャンルデータ初期化中・・・"_qs);
    QVERIFY(!child<QPushButton>(u"CommandGenreReset"_qs)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(u"LabelGenreReset"_qs)->text(), u"初期化しました。"_qs, 30000);
    QVERIFY(child<QPushButton>(u"CommandGenreReset"_qs)->isEnabled());

    // The first levels of the three markets and the areas were fetched, shown and saved; the file loads.
    const QStringList sent = m_fixture.server()->requestLog();
    const auto asked = [&sent](const QString &part) {
        return std::any_of(sent.begin(), sent.end(), [&part](const QString &target) { return target.contains(part); });
    };
    QVERIFY(asked(u"IchibaGenre"_qs));
    QVERIFY(asked(u"BooksGenre"_qs));
    QVERIFY(asked(u"AuctionGenre"_qs));
    QVERIFY(asked(u"GetAreaClass"_qs));
    Catalogue::GenreTable loaded;
    QVERIFY(Catalogue::loadGenreTable(loaded, genreFile));
    Favorites::KeyedTreeModel *tree = main()->genreTree()->keyedModel();
    for (const QString &root : { u"Genre_0"_qs, u"Books_1"_qs, u"Auction_0"_qs, u"Area_0"_qs }) {
        QVERIFY2(!tree->childKeys(root).isEmpty(), qPrintable(root));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
