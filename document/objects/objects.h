#pragma once

// The whole object model, for code that reads or builds objects of many kinds.

#include "document/objects/array.h"
#include "document/objects/dictionary.h"
#include "document/objects/indirect_object_store.h"
#include "document/objects/object.h"
#include "document/objects/primitives.h"
#include "document/objects/stream.h"
