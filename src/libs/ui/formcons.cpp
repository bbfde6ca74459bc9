/*
 * Shows the program's log text in a read-only text box inside a tool window. The constructor
 * connects the logger's lineLogged signal to refresh, and also calls refresh once so that text
 * logged before the window existed appears at once. refresh replaces the whole box with the
 * logger's console text and scrolls to the end. dockBelow places the window under another one, and
 * closeEvent hides the window instead of closing it.
 */
#include "formcons.h"

#include "shell/logging.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

FormCons::FormCons(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FormCons"_s);
    setWindowTitle(u"ログ"_s);
    m_textCons = new QPlainTextEdit(this);
    m_textCons->setObjectName(u"TextCons"_s);
    m_textCons->setReadOnly(true);
    m_textCons->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textCons);
    resize(640, 180);
    // Every logged line reloads the complete console text instead of appending one line, so the
    // box always matches what the logger holds.
    connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged, this, &FormCons::refresh);
    refresh();
}

FormCons::~FormCons() = default;

QString FormCons::text() const
{
    return m_textCons->toPlainText();
}

void FormCons::dockBelow(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect own = frameGeometry();
    // The width the frame adds to the client area, so that the outer frame, not just the client
    // area, gets the other window's width.
    const int extraWidth = own.width() - width();
    move(frame.left(), frame.top() + frame.height());
    // The client width never drops below 100 pixels.
    resize(std::max(100, frame.width() - extraWidth), height());
}

void FormCons::closeEvent(QCloseEvent *event)
{
    // The console lives as long as the program; closing it only hides it and keeps its text.
    event->ignore();
    hide();
}

void FormCons::refresh()
{
    m_textCons->setPlainText(Shell::DebugLogger::instance()->consoleText());
    // Moves to the end after each reload so the newest line stays visible.
    m_textCons->verticalScrollBar()->setValue(m_textCons->verticalScrollBar()->maximum());
}

} // namespace Tomo::Ui
