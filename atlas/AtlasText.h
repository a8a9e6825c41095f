#pragma once
#include <QString>

// A text of the language files for a reason the atlas gives (a refused rule file, archive
// or download), with its English wording where no language is loaded (tools, tests).
QString AtlasText(const char *key, const char *english);
