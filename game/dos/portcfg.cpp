// The port configuration record.
#include "dos/portcfg.h"

port_config portcfg = {"", "", 0, -1, 1, 1, 1, 1};

void portcfg_reset() { portcfg = port_config{"", "", 0, -1, 1, 1, 1, 1}; }
