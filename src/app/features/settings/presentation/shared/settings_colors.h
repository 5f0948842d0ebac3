#pragma once

// readableOn now lives with the theme's other colour helpers.
#include "core/theme/qt/theme_palette.h"
