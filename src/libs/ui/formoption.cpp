/*
 * Runs the modal options dialog. The constructor builds two tabs of widgets, loads the stored
 * settings and credentials into them, and then connects every edit to checkOptionChange, which
 * enables 適用 only while changed() finds a difference. editedSettings and editedCredentials read
 * the widgets back over a copy of the stored values. apply checks the proxy port and the three
 * credential boxes, hands the values to the main window, and re-reads what the main window kept,
 * so later comparisons use that. The genre reset and the connection test run through the main
 * window; their callbacks hold a QPointer so a dialog closed meanwhile is left alone.
 */
#include "formoption.h"

#include "formmain.h"
#include "shell/appshell.h"
#include "shell/launcher.h"
#include "util/messagebox.h"
#include "util/text.h"
#include "webservice/credentials.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxyFactory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSysInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Lower bound on the dialog's width; the constructor takes the larger of this and the layout's
// size hint.
constexpr int DialogWidth = 376;
constexpr char16_t ProxyRestartMessage[]
    = u"プロキシの設定が変更されました。変更を反映する為、Tomobrowse を再起動して下さい。";
constexpr char16_t ProxyPortMessage[] = u"ポート番号は1～65535の数字で入力してください。";
constexpr char16_t CredentialTextMessage[]
    = u"アプリケーションID・アクセスキー・アフィリエイトIDには、英数字と「-」「_」「.」だけを入力してください。";
// The marketplace's top page through the link service, for the browser test.
constexpr char16_t BrowserTestAddress[] = u"https://hb.afl.rakuten.co.jp/hsc/9e7d61fb.3c0b9ad6.9e7d61fc.e58f20c7/";
// A public list of proxy servers.
constexpr char16_t ProxyListAddress[]
    = u"https://www.google.com/search?q=%E5%85%AC%E9%96%8B%E3%83%97%E3%83%AD%E3%82%AD%E3%82%B7";

// Only CR, LF and TAB are removed; other characters stay. For example "a\r\nb\tc" becomes "abc".
QString stripControls(QString text)
{
    text.remove(u'\r').remove(u'\n').remove(u'\t');
    return text;
}

// Keeps CR, LF and TAB out of a one-line box as the user types.
void stripControlsOnChange(QLineEdit *box)
{
    // The box is the context object, so the connection ends with the box. setText re-emits
    // textChanged, but the second pass finds clean == text and stops, so this cannot loop.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        const QString clean = stripControls(text);
        if (clean != text) {
            // The cursor is clamped to the shorter text: pasting "ab\ncd" leaves the cursor at 5,
            // the clean text "abcd" has 4 characters, and the cursor goes to 4.
            const int cursor = box->cursorPosition();
            box->setText(clean);
            box->setCursorPosition(std::min<int>(cursor, clean.size()));
        }
    });
}

// Keeps the length but hides every character, e.g. "192" becomes "***".
QString asterisks(const QString &text)
{
    return QString(text.size(), u'*');
}

} // namespace

// Each result has a fixed message; a non-empty detail goes on a new line in parentheses, e.g.
// "接続できました。\n(x)". A value outside the enum leaves the text empty.
QString connectionTestText(ConnectionTestResult result, const QString &detail)
{
    QString text;
    switch (result) {
    case ConnectionTestResult::Success:
        text = u"接続できました。"_s;
        break;
    case ConnectionTestResult::Refused:
        text = u"サービスに断られました。アプリケーションID、アクセスキー、許可サイトを確認してください。"_s;
        break;
    case ConnectionTestResult::NoNetwork:
        text = u"サービスに接続できませんでした。ネットワークの接続を確認してください。"_s;
        break;
    case ConnectionTestResult::ProxyFailed:
        text = u"プロキシ サーバーに接続できませんでした。プロキシの設定を確認してください。"_s;
        break;
    case ConnectionTestResult::Other:
        text = u"接続を確認できませんでした。"_s;
        break;
    }
    // An empty detail returns the message alone, with no trailing line break.
    return detail.isEmpty() ? text : text + u"\n(" + detail + u')';
}

QString optionDebugSheet(const Shell::Settings &settings, const QString &systemName, const QString &qtVersions,
    const QString &hammerlookFolder, const QString &belltrailFolder)
{
    QStringList proxyParts = settings.proxyAddress.trimmed().split(u'.');
    for (QString &part : proxyParts) {
        part = asterisks(part);
    }
    // The start address is masked as a whole with asterisks of the same length.
    const QStringList lines = {
        u"System    ：" + systemName,
        u"Qt        ：" + qtVersions,
        u"Version.  ：" + Shell::versionText(),
        u"取得頁数  ：" + QString::number(settings.pages),
        u"出発地点　：" + asterisks(settings.startAddress),
        u"ペイン数　：" + QString::number(settings.pane),
        u"分割位置　：" + QString::number(settings.split),
        u"プロキシ  ：" + (settings.proxyUse ? u"○"_s : u"×"_s),
        u"　アドレス：" + (settings.proxyAddress.trimmed().isEmpty() ? QString() : proxyParts.join(u'.')),
        u"　ポート　：" + settings.proxyPort.trimmed(),
        u"Hammerlook：" + hammerlookFolder,
        u"Belltrail ：" + belltrailFolder,
    };
    // Every line gets CR LF after it, the last one included.
    QString sheet;
    for (const QString &line : lines) {
        sheet += line + u"\r\n";
    }
    return sheet;
}

// An empty or blank text counts as valid, meaning no port.
bool isValidProxyPort(const QString &port)
{
    const QString trimmed = port.trimmed();
    if (trimmed.isEmpty()) {
        return true;
    }
    // Only ASCII digits pass, so "+80", "-1" and "8 0" are refused before toInt runs.
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    // toInt fails on overflow, e.g. "99999999999", so ok is false. "0" and "65536" fail the range
    // check, while "080" passes as 80.
    return ok && number >= 1 && number <= 65535;
}

// Both tab builders call m_main->services(). The tabs must be built before the stored values are
// loaded, because the builders create the widgets that the loading steps write to.
FormOption::FormOption(FormMain *main, const Shell::Settings &stored, const ServiceCredentials &credentials)
    : QDialog(main)
    , m_main(main)
    , m_stored(stored)
    , m_storedCredentials(credentials)
{
    setObjectName(u"FormOption"_s);
    setWindowTitle(u"環境設定"_s);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *version = new QLabel(u"Version "_s + Shell::versionText(), this);
    version->setObjectName(u"LabelVersion"_s);
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"TabS"_s);
    m_tabs->addTab(buildGeneralTab(), u"一般"_s);
    m_tabs->setTabToolTip(0, u"商品情報ウィンドウ等の基本的な設定を行います。"_s);
    m_tabs->addTab(buildAdvancedTab(), u"高度な設定"_s);
    m_tabs->setTabToolTip(1, u"通常は変更する必要はありません。わかるユーザーのみ変更して下さい。"_s);
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setObjectName(u"CommandOK"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"キャンセル"_s, this);
    m_cancel->setObjectName(u"CommandCancel"_s);
    m_apply = new QPushButton(u"適用"_s, this);
    m_apply->setObjectName(u"CommandApply"_s);
    for (QPushButton *button : { m_ok, m_cancel, m_apply }) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The dialog is disabled while apply runs. If nothing changed, OK closes without applying; if
    // apply refuses a value, the dialog stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        setEnabled(false);
        const bool applied = !changed() || apply();
        setEnabled(true);
        if (applied) {
            accept();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The return value is dropped here; after a refusal, apply has already switched to the
    // advanced tab and put focus on the box it refused.
    connect(m_apply, &QPushButton::clicked, this, &FormOption::apply);

    // The stored values.
    m_pages[std::size_t(std::clamp(stored.pages, 1, 5) - 1)]->setChecked(true);
    m_startAddress->setPlainText(stored.startAddress);
    m_browser->setText(stored.browser);
    m_proxyUse->setChecked(stored.proxyUse);
    // The proxy boxes are loaded trimmed. changed() compares them with the trimmed stored values,
    // so the trimming alone does not count as a change.
    m_proxyAddress->setText(stored.proxyAddress.trimmed());
    m_proxyPort->setText(stored.proxyPort.trimmed());
    // Only an api equal to ApiClassic selects index 1. Any other stored value, empty included,
    // shows index 0; editedSettings then writes ApiCurrent, and changed() reports a difference.
    m_api->setCurrentIndex(stored.api == QStringView(Shell::Settings::ApiClassic) ? 1 : 0);
    m_allowedSite->setText(stored.allowedSite);
    m_applicationId->setText(credentials.applicationId);
    m_accessKey->setText(credentials.accessKey);
    m_affiliateId->setText(credentials.affiliateId);
    // Enables or disables the proxy controls to match the loaded check box.
    proxyUseClicked();

    // Every change of a value decides whether 適用 is offered.
    for (QLineEdit *box :
        { m_browser, m_proxyAddress, m_proxyPort, m_allowedSite, m_applicationId, m_accessKey, m_affiliateId }) {
        // These connections come after the values are loaded, so the initial setText calls do not
        // reach checkOptionChange.
        connect(box, &QLineEdit::textChanged, this, &FormOption::checkOptionChange);
    }
    connect(m_startAddress, &QPlainTextEdit::textChanged, this, &FormOption::checkOptionChange);
    for (QRadioButton *button : m_pages) {
        connect(button, &QRadioButton::toggled, this, &FormOption::checkOptionChange);
    }
    connect(m_api, &QComboBox::currentIndexChanged, this, &FormOption::checkOptionChange);
    // clicked fires only on user action, not on setChecked, so copySystemProxy calls
    // proxyUseClicked itself.
    connect(m_proxyUse, &QCheckBox::clicked, this, &FormOption::proxyUseClicked);
    // The loaded values equal the stored ones, so 適用 starts disabled even though proxyUseClicked
    // has already run checkOptionChange.
    m_apply->setEnabled(false);

    // The width is at least DialogWidth; the height comes from the size hint.
    resize(std::max(DialogWidth, sizeHint().width()), sizeHint().height());
    // The dialog is centered on the main window's frame when that window is visible, and on the
    // screen's available area otherwise.
    if (QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = main && main->isVisible() ? main->frameGeometry() : screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

FormOption::~FormOption() = default;

// Returns a parentless page; addTab in the constructor reparents it into the tab widget.
QWidget *FormOption::buildGeneralTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *browserFrame = new QGroupBox(u"外部ブラウザ"_s, page);
    browserFrame->setObjectName(u"FrameBrowser"_s);
    auto *browserLayout = new QGridLayout(browserFrame);
    m_browser = new QLineEdit(browserFrame);
    m_browser->setObjectName(u"TextBrowser"_s);
    m_browser->setPlaceholderText(u"空欄: デスクトップの既定のブラウザ"_s);
    m_browser->setToolTip(u"外部ブラウザの実行ファイルです。空欄ならデスクトップの既定のブラウザで開きます。"_s);
    stripControlsOnChange(m_browser);
    browserLayout->addWidget(m_browser, 0, 0, 1, 4);
    // One button per browser of the table of external programs; a browser that is not installed keeps its
    // button disabled.
    int index = 0;
    // index counts only the buttons actually shown, four per row from row 1. With 6 buttons, index
    // 0–3 fill row 1 and 4–5 fill row 2.
    for (const Shell::ExternalAppEntry &entry : Shell::externalApps()) {
        if (entry.app == Shell::ExternalApp::Belltrail || entry.app == Shell::ExternalApp::Hammerlook) {
            continue;
        }
        auto *button = new QPushButton(entry.name, browserFrame);
        button->setObjectName(u"CommandBrowser"_s + QString::number(index));
        // This lookup only sets the enabled state and tooltip. The click looks the app up again
        // and writes only a non-empty result.
        const QString path = Shell::findExternalApp(entry.app, m_main->services().appPlaces);
        button->setEnabled(!path.isEmpty());
        button->setToolTip(path.isEmpty() ? entry.name + u"は見つかりませんでした。"_s : path);
        connect(button, &QPushButton::clicked, this, [this, app = entry.app] {
            const QString found = Shell::findExternalApp(app, m_main->services().appPlaces);
            if (!found.isEmpty()) {
                m_browser->setText(found);
            }
        });
        browserLayout->addWidget(button, 1 + index / 4, index % 4);
        ++index;
    }
    auto *launch = new QPushButton(u"テスト起動"_s, browserFrame);
    launch->setObjectName(u"CommandBrowserLaunch"_s);
    launch->setToolTip(u"設定したブラウザで楽天市場のトップページを開きます。開けば設定は正しく動作しています。"_s);
    connect(launch, &QPushButton::clicked, this, [this] {
        const Services &services = m_main->services();
        // The test uses the browser text in the box, not the stored browser, so a path can be
        // tried before it is applied.
        FormMain::tellLaunch(Shell::launchBrowser(
            services.startProgram, services.openExternal, m_browser->text(), QString::fromUtf16(BrowserTestAddress)));
    });
    auto *choose = new QPushButton(u"参照..."_s, browserFrame);
    choose->setObjectName(u"CommandBrowserPath"_s);
    choose->setToolTip(u"ブラウザの実行ファイルを選びます。"_s);
    connect(choose, &QPushButton::clicked, this, [this] {
        // The file dialog starts in /usr/bin when the box is empty, and at the current text
        // otherwise.
        const QString start = m_browser->text().isEmpty() ? u"/usr/bin"_s : m_browser->text();
        const QString file
            = QFileDialog::getOpenFileName(this, u"ブラウザの実行ファイル"_s, start, u"ブラウザの実行ファイル (*)"_s);
        if (!file.isEmpty()) {
            m_browser->setText(file);
        }
    });
    // Puts these buttons on the row below the last browser-button row. 4 buttons give row 2 and 5
    // give row 3; with none, (−1)/4 truncates to 0, giving row 2.
    const int row = 2 + (index - 1) / 4;
    browserLayout->addWidget(launch, row, 2);
    browserLayout->addWidget(choose, row, 3);
    layout->addWidget(browserFrame);

    auto *genreFrame = new QGroupBox(u"ジャンルデータ"_s, page);
    genreFrame->setObjectName(u"Frame1"_s);
    auto *genreLayout = new QHBoxLayout(genreFrame);
    m_genreReset = new QPushButton(u"ジャンルデータ初期化"_s, genreFrame);
    m_genreReset->setObjectName(u"CommandGenreReset"_s);
    m_genreResetLabel = new QLabel(u"初期ジャンルデータを更新します。"_s, genreFrame);
    m_genreResetLabel->setObjectName(u"LabelGenreReset"_s);
    connect(m_genreReset, &QPushButton::clicked, this, &FormOption::resetGenreData);
    genreLayout->addWidget(m_genreReset);
    genreLayout->addWidget(m_genreResetLabel, 1);
    layout->addWidget(genreFrame);

    auto *pagesFrame = new QGroupBox(u"取得商品・施設数"_s, page);
    pagesFrame->setObjectName(u"FramePages"_s);
    auto *pagesLayout = new QHBoxLayout(pagesFrame);
    // The labels run from 30 to 150 in steps of 30. Button n sits at index n−1, which
    // editedSettings maps back to pages n.
    for (int n = 1; n <= 5; ++n) {
        auto *button = new QRadioButton(QString::number(n * 30) + u"個"_s, pagesFrame);
        button->setObjectName(u"OptionPages"_s + QString::number(n));
        m_pages[std::size_t(n - 1)] = button;
        pagesLayout->addWidget(button);
    }
    layout->addWidget(pagesFrame);

    auto *addressFrame = new QGroupBox(u"経路探索用出発地点住所"_s, page);
    addressFrame->setObjectName(u"FrameAddress"_s);
    auto *addressLayout = new QVBoxLayout(addressFrame);
    m_startAddress = new QPlainTextEdit(addressFrame);
    m_startAddress->setObjectName(u"TextStartAddress"_s);
    m_startAddress->setTabChangesFocus(true);
    // The box is fixed at three text lines plus 12 pixels.
    m_startAddress->setFixedHeight(m_startAddress->fontMetrics().lineSpacing() * 3 + 12);
    addressLayout->addWidget(m_startAddress);
    layout->addWidget(addressFrame);
    layout->addStretch(1);
    return page;
}

// The box is parented to the dialog here; withShowButton later moves it into its own row widget.
QLineEdit *FormOption::secretBox(const QString &name, const QString &toolTip)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    box->setEchoMode(QLineEdit::Password);
    stripControlsOnChange(box);
    return box;
}

namespace {

// The box with a button beside it that shows and hides what was typed.
QWidget *withShowButton(QLineEdit *box)
{
    // The row takes the box's current parent and then adopts the box; the layout row it is added
    // to decides where it finally lives.
    auto *row = new QWidget(box->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    box->setParent(row);
    layout->addWidget(box, 1);
    auto *show = new QToolButton(row);
    show->setObjectName(box->objectName() + u"Show"_s);
    show->setText(u"表示"_s);
    show->setToolTip(u"入力した内容を表示します。"_s);
    show->setCheckable(true);
    // Toggling the button switches between plain and hidden echo and swaps its label between 表示
    // and 隠す.
    QObject::connect(show, &QToolButton::toggled, box, [box, show](bool shown) {
        box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        show->setText(shown ? u"隠す"_s : u"表示"_s);
    });
    layout->addWidget(show);
    return row;
}

} // namespace

QWidget *FormOption::buildAdvancedTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(u"　ネットワークの設定を行います。良くわからない場合は変更しないで下さい。"_s, page);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *proxyFrame = new QGroupBox(u"プロキシ サーバー"_s, page);
    proxyFrame->setObjectName(u"FrameProxy"_s);
    auto *proxyLayout = new QGridLayout(proxyFrame);
    m_proxyUse = new QCheckBox(u"接続にプロキシ サーバーを使用する。"_s, proxyFrame);
    m_proxyUse->setObjectName(u"CheckProxyUse"_s);
    proxyLayout->addWidget(m_proxyUse, 0, 0, 1, 4);
    auto *addressLabel = new QLabel(u"アドレス"_s, proxyFrame);
    m_proxyAddress = new QLineEdit(proxyFrame);
    m_proxyAddress->setObjectName(u"TextProxyAdrs"_s);
    auto *portLabel = new QLabel(u"ポート"_s, proxyFrame);
    m_proxyPort = new QLineEdit(proxyFrame);
    m_proxyPort->setObjectName(u"TextProxyPort"_s);
    // The port box is kept about six digits wide.
    m_proxyPort->setMaximumWidth(m_proxyPort->fontMetrics().horizontalAdvance(u"000000"_s) + 16);
    stripControlsOnChange(m_proxyAddress);
    stripControlsOnChange(m_proxyPort);
    proxyLayout->addWidget(addressLabel, 1, 0);
    proxyLayout->addWidget(m_proxyAddress, 1, 1);
    proxyLayout->addWidget(portLabel, 1, 2);
    proxyLayout->addWidget(m_proxyPort, 1, 3);
    auto *search = new QPushButton(u"プロキシ検索"_s, proxyFrame);
    search->setObjectName(u"CommandGoProxySearch"_s);
    search->setToolTip(u"公開されているプロキシ サーバーの一覧を外部ブラウザで表示します。"_s);
    connect(search, &QPushButton::clicked, this, [this] {
        const Services &services = m_main->services();
        FormMain::tellLaunch(Shell::launchBrowser(
            services.startProgram, services.openExternal, m_stored.browser, QString::fromUtf16(ProxyListAddress)));
    });
    auto *copy = new QPushButton(u"システムのプロキシ設定をコピー"_s, proxyFrame);
    copy->setObjectName(u"CommandGetProxyIE"_s);
    copy->setToolTip(u"デスクトップ(システム)のプロキシ設定をコピーします。"_s);
    connect(copy, &QPushButton::clicked, this, &FormOption::copySystemProxy);
    proxyLayout->addWidget(search, 2, 0, 1, 2);
    proxyLayout->addWidget(copy, 2, 2, 1, 2);
    // proxyUseClicked enables or disables these widgets together; the check box itself is not
    // among them.
    m_proxyControls = { addressLabel, m_proxyAddress, portLabel, m_proxyPort, search, copy };
    layout->addWidget(proxyFrame);

    auto *serviceFrame = new QGroupBox(u"接続先"_s, page);
    serviceFrame->setObjectName(u"FrameService"_s);
    auto *serviceLayout = new QGridLayout(serviceFrame);
    m_api = new QComboBox(serviceFrame);
    m_api->setObjectName(u"ComboApi"_s);
    m_api->addItems({ u"現行API"_s, u"旧API互換"_s });
    m_api->setToolTip(u"現行API: 現在の楽天ウェブサービス。旧API互換: 旧形式を受け付けるサービス向けです。"_s);
    m_allowedSite = new QLineEdit(serviceFrame);
    m_allowedSite->setObjectName(u"TextAllowedSite"_s);
    m_allowedSite->setPlaceholderText(u"https://"_s);
    m_allowedSite->setToolTip(u"アプリをウェブサイト用に登録した場合、その許可サイトのアドレスです。"_s);
    stripControlsOnChange(m_allowedSite);
    m_applicationId = secretBox(u"TextApplicationId"_s, u"楽天ウェブサービスのアプリケーションIDです。"_s);
    m_accessKey = secretBox(u"TextAccessKey"_s, u"現行APIでアプリケーションIDと共に必要なアクセスキーです。"_s);
    m_affiliateId = secretBox(
        u"TextAffiliateId"_s, u"検索とリンクに使うアフィリエイトIDです。空欄にするとアフィリエイトを使いません。"_s);
    m_affiliateId->setPlaceholderText(u"空欄: アフィリエイトなし"_s);
    // addRow captures row by reference. After its five rows, row is 5, and the test button goes on
    // row 5.
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *widget) {
        serviceLayout->addWidget(new QLabel(label, serviceFrame), row, 0);
        serviceLayout->addWidget(widget, row++, 1);
    };
    addRow(u"API"_s, m_api);
    addRow(u"許可サイト"_s, m_allowedSite);
    addRow(u"アプリケーションID"_s, withShowButton(m_applicationId));
    addRow(u"アクセスキー"_s, withShowButton(m_accessKey));
    addRow(u"アフィリエイトID"_s, withShowButton(m_affiliateId));
    m_connectionTest = new QPushButton(u"接続テスト"_s, serviceFrame);
    m_connectionTest->setObjectName(u"CommandConnectionTest"_s);
    m_connectionTest->setToolTip(u"入力した接続先と認証情報で、サービスに小さな問い合わせを送ります。"_s);
    connect(m_connectionTest, &QPushButton::clicked, this, &FormOption::testConnection);
    m_connectionResult = new QLabel(serviceFrame);
    m_connectionResult->setObjectName(u"LabelConnectionTest"_s);
    m_connectionResult->setWordWrap(true);
    serviceLayout->addWidget(m_connectionTest, row, 0);
    serviceLayout->addWidget(m_connectionResult, row++, 1);
    layout->addWidget(serviceFrame);

    auto *debugFrame = new QGroupBox(u"デバッグ情報"_s, page);
    debugFrame->setObjectName(u"FrameDebug"_s);
    auto *debugLayout = new QGridLayout(debugFrame);
    m_debugSheet = new QPlainTextEdit(debugFrame);
    m_debugSheet->setObjectName(u"TextDebug"_s);
    m_debugSheet->setReadOnly(true);
    m_debugSheet->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_debugSheet->setFixedHeight(m_debugSheet->fontMetrics().lineSpacing() * 6 + 12);
    const Services &services = m_main->services();
    // For example "Qt 6.x / engine", with the " / " part left off when pageEngine is empty.
    const QString qtVersions = u"Qt "_s + QString::fromLatin1(qVersion())
        + (services.pageEngine.isEmpty() ? QString() : u" / "_s + services.pageEngine);
    // The sheet is filled once from m_stored at construction; apply does not rebuild it.
    m_debugSheet->setPlainText(optionDebugSheet(m_stored, QSysInfo::prettyProductName(), qtVersions,
        Shell::getInstallFolder(u"HML"_s, services.appPlaces), Shell::getInstallFolder(u"BTL"_s, services.appPlaces)));
    auto *toClipboard = new QPushButton(u"クリップボードへコピー"_s, debugFrame);
    toClipboard->setObjectName(u"CommandToClipBoard"_s);
    connect(toClipboard, &QPushButton::clicked, this, &FormOption::copyDebugSheet);
    auto *board = new QPushButton(u"サポートBBSを表示"_s, debugFrame);
    board->setObjectName(u"CommandDispBBS"_s);
    connect(board, &QPushButton::clicked, this,
        [this] { m_main->services().openExternal(QUrl(m_main->services().makerSite + u"/bbs/patio.cgi"_s)); });
    debugLayout->addWidget(m_debugSheet, 0, 0, 1, 2);
    debugLayout->addWidget(toClipboard, 1, 0);
    debugLayout->addWidget(board, 1, 1);
    layout->addWidget(debugFrame);
    layout->addStretch(1);
    return page;
}

// Starts from a copy of m_stored, so fields the dialog does not edit pass through unchanged. If no
// radio button is checked, the stored pages value stays. A stored pages of 0 shows button 1
// (clamped) and comes back here as 1.
Shell::Settings FormOption::editedSettings() const
{
    Shell::Settings settings = m_stored;
    for (int n = 1; n <= 5; ++n) {
        if (m_pages[std::size_t(n - 1)]->isChecked()) {
            settings.pages = n;
        }
    }
    settings.startAddress = m_startAddress->toPlainText();
    settings.browser = m_browser->text();
    settings.proxyUse = m_proxyUse->isChecked();
    // The proxy text is returned untrimmed; apply compares it trimmed, and the boxes are rewritten
    // from what was stored.
    settings.proxyAddress = m_proxyAddress->text();
    settings.proxyPort = m_proxyPort->text();
    settings.api
        = QString::fromUtf16(m_api->currentIndex() == 1 ? Shell::Settings::ApiClassic : Shell::Settings::ApiCurrent);
    settings.allowedSite = m_allowedSite->text();
    return settings;
}

// Unlike the settings text, each credential is trimmed here, so surrounding spaces never count as
// a change or get stored.
ServiceCredentials FormOption::editedCredentials() const
{
    return { m_applicationId->text().trimmed(), m_accessKey->text().trimmed(), m_affiliateId->text().trimmed() };
}

// The proxy fields are compared with the trimmed stored values because the boxes were loaded
// trimmed. A stored " 8080" against a box holding "8080" is not a change, but a box holding "
// 8080" is.
bool FormOption::changed() const
{
    const Shell::Settings edited = editedSettings();
    return edited.pages != m_stored.pages || edited.startAddress != m_stored.startAddress
        || edited.browser != m_stored.browser || edited.proxyAddress != m_stored.proxyAddress.trimmed()
        || edited.proxyPort != m_stored.proxyPort.trimmed() || edited.proxyUse != m_stored.proxyUse
        || edited.api != m_stored.api || edited.allowedSite != m_stored.allowedSite
        || editedCredentials() != m_storedCredentials;
}

void FormOption::checkOptionChange()
{
    m_apply->setEnabled(changed());
}

// Runs from the check box's clicked signal, from the constructor, and after copySystemProxy
// changes the box in code.
void FormOption::proxyUseClicked()
{
    checkOptionChange();
    for (QWidget *control : std::as_const(m_proxyControls)) {
        control->setEnabled(m_proxyUse->isChecked());
    }
}

// Checks run in order: the port first, then each credential box. The first failure warns, switches
// to tab 1, focuses that box and returns before anything is stored.
bool FormOption::apply()
{
    const Shell::Settings edited = editedSettings();
    if (!isValidProxyPort(edited.proxyPort)) {
        Util::showMessage(QString::fromUtf16(ProxyPortMessage), Util::MessageIcon::Warning);
        m_tabs->setCurrentIndex(1);
        m_proxyPort->setFocus();
        return false;
    }
    // What the store could not read back (or the service would not take) is not kept.
    for (QLineEdit *box : { m_applicationId, m_accessKey, m_affiliateId }) {
        // Tested on trimmed text, the same text editedCredentials hands on.
        if (!WebService::isCredentialText(box->text().trimmed())) {
            Util::showMessage(QString::fromUtf16(CredentialTextMessage), Util::MessageIcon::Warning);
            m_tabs->setCurrentIndex(1);
            box->setFocus();
            return false;
        }
    }
    setEnabled(false);
    // The restart notice appears only when proxy use, the trimmed address or the trimmed port
    // differs.
    if (edited.proxyPort.trimmed() != m_stored.proxyPort.trimmed()
        || edited.proxyAddress.trimmed() != m_stored.proxyAddress.trimmed() || edited.proxyUse != m_stored.proxyUse) {
        Util::showMessage(QString::fromUtf16(ProxyRestartMessage), Util::MessageIcon::Information);
    }
    // The third argument tells the main window whether the credentials changed.
    m_main->applyOptions(edited, editedCredentials(), editedCredentials() != m_storedCredentials);
    // Re-read from the main window rather than taken from edited, so later comparisons use what it
    // holds after applying.
    m_stored = m_main->settings();
    m_storedCredentials = editedCredentials();
    // The boxes show what was stored (trimmed).
    m_proxyAddress->setText(m_stored.proxyAddress);
    m_proxyPort->setText(m_stored.proxyPort);
    m_startAddress->setPlainText(m_stored.startAddress);
    m_allowedSite->setText(m_stored.allowedSite);
    setEnabled(true);
    m_apply->setEnabled(false);
    return true;
}

// Asks the system proxy settings for the proxy they would use for this address. The first HTTP
// proxy with a host name is copied, and port 0 gives an empty port box.
void FormOption::copySystemProxy()
{
    QNetworkProxyQuery query(QUrl(u"https://app.rakuten.co.jp/"_s));
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(query);
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
            m_proxyUse->setChecked(true);
            m_proxyAddress->setText(proxy.hostName());
            m_proxyPort->setText(proxy.port() > 0 ? QString::number(proxy.port()) : QString());
            proxyUseClicked();
            return;
        }
    }
    // With no usable HTTP proxy, proxy use is unchecked and the address and port boxes keep their
    // text.
    m_proxyUse->setChecked(false);
    proxyUseClicked();
}

void FormOption::resetGenreData()
{
    // Only an explicit No cancels; any other answer goes ahead with the reset.
    if (Util::showMessage(
            u"ジャンルデータを初期化しますか？"_s, Util::MessageIcon::Question, Util::MessageButtons::YesNo)
        == Util::MessageAnswer::No) {
        return;
    }
    // Cancel stays enabled while the reset runs, so the dialog can close first; the QPointer is
    // then null and the callback returns.
    m_genreReset->setEnabled(false);
    m_tabs->setEnabled(false);
    m_ok->setEnabled(false);
    m_genreResetLabel->setText(u"ジャンルデータ初期化中・・・"_s);
    m_main->resetGenreData([dialog = QPointer<FormOption>(this)] {
        if (!dialog) {
            return;
        }
        dialog->m_genreResetLabel->setText(u"初期化しました。"_s);
        dialog->m_genreReset->setEnabled(true);
        dialog->m_tabs->setEnabled(true);
        dialog->m_ok->setEnabled(true);
    });
}

// Tests the edited values, not the stored ones. The button stays disabled until the callback
// restores it.
void FormOption::testConnection()
{
    m_connectionTest->setEnabled(false);
    m_connectionResult->setText(u"接続中..."_s);
    m_main->testConnection(editedSettings(), editedCredentials(),
        [dialog = QPointer<FormOption>(this)](ConnectionTestResult result, const QString &detail) {
            if (!dialog) {
                return;
            }
            dialog->m_connectionResult->setText(connectionTestText(result, detail));
            dialog->m_connectionTest->setEnabled(true);
        });
}

void FormOption::copyDebugSheet()
{
    // Clears the clipboard first, then puts the whole sheet on it.
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(m_debugSheet->toPlainText());
    Util::showMessage(u"クリップボードへコピーしました。 バグ報告用にご利用下さい。"_s, Util::MessageIcon::Information);
}

} // namespace Tomo::Ui
