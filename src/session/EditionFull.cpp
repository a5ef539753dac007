/*
 * Sets the edition flag to true for programs linking this definition.
 */
#include "session/Util.h"

const bool TUtil::IsFullEdition = true;
