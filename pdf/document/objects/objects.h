#pragma once

// The whole object model, for code that reads or builds objects of many kinds.

#include "pdf/document/objects/array.h"
#include "pdf/document/objects/dictionary.h"
#include "pdf/document/objects/indirect_object_store.h"
#include "pdf/document/objects/object.h"
#include "pdf/document/objects/primitives.h"
#include "pdf/document/objects/stream.h"
