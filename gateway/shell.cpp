#include "gateway/shell.h"
