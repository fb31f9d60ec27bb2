#include "irc/irc_output.h"
