#pragma once
// The studio's model of DIR is in menu_list.h, preview.h, configuration_file.h
// and generate.h; this name stays for the caller screens, which know a preview.
#include "studio/preview.h"
