#include "toc/flap.h"
