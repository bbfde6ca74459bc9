/*
 * Registers the pictures compiled into the ui library under ":/pictures".
 */
#include "resources.h"

#include <QtGlobal>

static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace Tomo::Ui {

void initResources()
{
    initPictures();
}

} // namespace Tomo::Ui
