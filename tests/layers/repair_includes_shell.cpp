// Never builds: the repair layer sees only itself and the layers below it, so
// this include of the shell must fail. Built by the layer test only.
#include "repair/repair.h"
#include "shell/dispatch.h"
