/*
 * Sets the same flag to false; a program links just one.
 */
#include "session/Util.h"

const bool TUtil::IsFullEdition = false;
