// Headers precompiled for the larger targets (tavo_precompile in cmake/TavoTargets.cmake):
// the Qt modules the target builds against, told by the QT_<module>_LIB definitions that
// linking each module adds. Sources still include what they use; this only makes it quicker.
#include <QtCore/QtCore>
#ifdef QT_GUI_LIB
#include <QtGui/QtGui>
#endif
#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QtWidgets>
#endif
