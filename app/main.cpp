/*
 * Hands the program's start to TavoMain, passing it StartupStandInWindow::Create.
 */
#include "app/Startup.h"
#include "app/StartupStandInWindow.h"

int main(int argc, char** argv)
{
    return TavoMain(argc, argv, &StartupStandInWindow::Create);
}
