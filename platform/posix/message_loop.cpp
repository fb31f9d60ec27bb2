#include "platform/message_loop.h"
