#include "gameplay/phone_dont_destroy.h"

// The keeper has no behaviour of its own yet; the home scene gives it some.
