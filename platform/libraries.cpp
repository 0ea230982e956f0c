// The open library handles.
#include "platform/libraries.h"

ovLibraryHandles ovLibraries;
