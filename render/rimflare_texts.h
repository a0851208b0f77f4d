#pragma once

// The plugin's name and description as the host and Windows show them. Plain macros, since the
// Windows resource compiler reads this file too (the DLL's version resource).
#define KORVA_RIMFLARE_NAME "KORVA Rimflare"
#define KORVA_RIMFLARE_DESCRIPTION "33 animated slice borders: neon, fire, gold, chrome, glitter, ribbons, beat flash"
#define KORVA_RIMFLARE_MAKER "KORVA"
