#pragma once

#include "PlainObject.h"
