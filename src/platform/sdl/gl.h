#pragma once
// The GL ES 3 headers, for the back end's own sources only.
#include <GLES3/gl3.h>
