#pragma once

#include "util/messagebox.h"

class QWidget;

namespace Tomo::Ui {

// Shows the program's messages as modal message boxes.
class DialogMessagePresenter final : public Util::MessagePresenter
{
public:
    Util::MessageAnswer present(const Util::Message &message) override;
};

} // namespace Tomo::Ui
