/*
 * Shows a frameless splash window centred on the primary screen, with a read-only console over the
 * lower part of its picture. A 10 ms single-shot timer defers the rest of start-up to the event
 * loop, after the constructor has returned. When it fires, the welcome, version and font lines go
 * into the console and the main window is built and told to load. The main window's progress lines
 * come back through appendLine. Its loaded signal makes the splash show the main window, let it
 * finish its load and then hide itself.
 */
#include "formlogo.h"

#include "formmain.h"
#include "shell/appshell.h"
#include "shell/logging.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

constexpr int SplashWidth = 480;
constexpr int SplashHeight = 300;
// The console starts this many pixels down, so the upper part of the splash shows only the painted
// picture.
constexpr int TextTop = 150;

} // namespace

FormLogo::FormLogo(const QStringList &arguments, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_arguments(arguments)
    , m_services(services)
{
    setObjectName(u"FormLogo"_s);
    setWindowTitle(Shell::applicationTitle());
    setFixedSize(SplashWidth, SplashHeight);
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_textCons = new QPlainTextEdit(this);
    m_textCons->setObjectName(u"TextCons"_s);
    m_textCons->setReadOnly(true);
    m_textCons->setFrameShape(QFrame::NoFrame);
    // Leaves 16-pixel margins on the left, right and bottom: 480 - 32 = 448 wide and 300 - 150 -
    // 16 = 134 high.
    m_textCons->setGeometry(16, TextTop, SplashWidth - 32, SplashHeight - TextTop - 16);
    QFont terminal(u"Terminal"_s);
    terminal.setStyleHint(QFont::TypeWriter);
    // The families are tried in order, so the system fixed font and the CJK mono font are used
    // where "Terminal" is missing or lacks Japanese glyphs.
    terminal.setFamilies(
        { u"Terminal"_s, QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), u"Noto Sans Mono CJK JP"_s });
    terminal.setPointSizeF(9.75);
    m_textCons->setFont(terminal);
    m_textCons->setStyleSheet(u"QPlainTextEdit { background: rgba(255,255,255,215); color: #203040; }"_s);

    const QString systemFont = Shell::chooseSystemFont(QFontDatabase::families());
    if (!systemFont.isEmpty()) {
        QFont font = this->font();
        font.setFamily(systemFont);
        setFont(font);
    }

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres over the screen's full geometry. On a 1920x1080 screen at the origin this gives
        // x = (1920 - 480) / 2 = 720 and y = (1080 - 300) / 2 = 390.
        const QRect available = screen->geometry();
        move(available.x() + (available.width() - width()) / 2, available.y() + (available.height() - height()) / 2);
    }

    m_timerLogo = new QTimer(this);
    m_timerLogo->setObjectName(u"TimerLogo"_s);
    m_timerLogo->setInterval(10);
    m_timerLogo->setSingleShot(true);
    connect(m_timerLogo, &QTimer::timeout, this, &FormLogo::timerLogoTimer);
    m_timerLogo->start();
}

FormLogo::~FormLogo() = default;

void FormLogo::appendLine(const QString &line)
{
    // The whole text is replaced by the old text plus the line, kept within TextLimit by
    // appendBounded, and then the view scrolls to the end. repaint draws at once instead of
    // waiting for the event loop, which can still be inside the main window's load.
    m_textCons->setPlainText(Shell::appendBounded(m_textCons->toPlainText(), line, TextLimit));
    m_textCons->moveCursor(QTextCursor::End);
    m_textCons->repaint();
}

QString FormLogo::text() const
{
    return m_textCons->toPlainText();
}

void FormLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is scaled to the whole window, console area included; a plain red fill is drawn
    // instead when the resource cannot be read.
    QSvgRenderer renderer(u":/pictures/splash.svg"_s);
    if (renderer.isValid()) {
        renderer.render(&painter, rect());
    } else {
        painter.fillRect(rect(), QColor(0xbf, 0x00, 0x00));
    }
}

void FormLogo::timerLogoTimer()
{
    m_timerLogo->stop();
    m_textCons->setPlainText(u"ようこそdedidovu Tomobrowseへ！"_s);
    appendLine(u"Tomobrowse Version = "_s + Shell::versionText());
    const QString systemFont = Shell::chooseSystemFont(QFontDatabase::families());
    appendLine(u"System Font = "_s + (systemFont.isEmpty() ? u"デフォルト"_s : systemFont));
    // The guard keeps a second main window from being made. m_main is a QPointer, so it reads null
    // again once a closed main window has deleted itself.
    if (!m_main) {
        m_main = new FormMain(m_arguments, systemFont, m_services);
        m_main->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_main, &FormMain::progressLine, this, &FormLogo::appendLine);
        connect(m_main, &FormMain::loaded, this, &FormLogo::mainWindowLoaded);
        m_main->formLoad();
    }
}

void FormLogo::mainWindowLoaded()
{
    // The order matters: the main window is shown first, then finishes its load, and only then
    // does the splash hide.
    m_main->show();
    m_main->formLoadComplete();
    hide();
    if (Shell::isPremium()) {
        m_main->showPremiumWindows();
    }
    Shell::debugLog(u"Main window shown"_s, false);
    // Start-up measurements ask the program to say when its window is up and to end there.
    if (qEnvironmentVariableIntValue("TOMOBROWSE_EXIT_WHEN_SHOWN") == 1) {
        fputs("tomobrowse: main window shown\n", stderr);
        // The close is queued to the event loop rather than made inside this slot, which runs from
        // the main window's loaded signal.
        QTimer::singleShot(0, m_main, &QWidget::close);
    }
}

} // namespace Tomo::Ui
