#pragma once

namespace Tomo::Ui {

// Registers the pictures compiled into the ui library (needed once per process, since the
// library is linked statically).
void initResources();

} // namespace Tomo::Ui
