// The game binary: window or headless, as the command line says.
#include "platform/app/AppMain.h"

int main(int argc, char** argv) { return RunApp(argc, argv); }
