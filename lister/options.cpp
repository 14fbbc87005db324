// The lister's option state and its start values.
#include "lister/options.h"

bool DelimitedMode = false;
char DateSeparator = '-';
