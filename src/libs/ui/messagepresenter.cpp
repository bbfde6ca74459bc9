/*
 * Maps a program message's icon and button set onto a QMessageBox and shows it modally over the
 * active window. It then turns the button that was pressed back into a MessageAnswer. The message
 * text goes to the debug log before the box opens.
 */
#include "messagepresenter.h"

#include "shell/logging.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

Util::MessageAnswer DialogMessagePresenter::present(const Util::Message &message)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message.icon) {
    case Util::MessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    case Util::MessageIcon::Question:
        icon = QMessageBox::Question;
        break;
    case Util::MessageIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    // The program's Error icon is shown as QMessageBox's Critical icon.
    case Util::MessageIcon::Error:
        icon = QMessageBox::Critical;
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (message.buttons) {
    case Util::MessageButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case Util::MessageButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Util::MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    }
    // With no active window the parent is null and the box is not tied to a window.
    QMessageBox box(icon, message.title, message.text, buttons, QApplication::activeWindow());
    Shell::debugLog(u"Message: "_s + message.text, false);
    // exec blocks until the box closes. Any result other than Cancel, Yes or No, Ok included, is
    // reported as Ok.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Util::MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return Util::MessageAnswer::Yes;
    case QMessageBox::No:
        return Util::MessageAnswer::No;
    default:
        return Util::MessageAnswer::Ok;
    }
}

} // namespace Tomo::Ui
