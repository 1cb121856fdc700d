#pragma once
// Marks a reader's steps taken per byte, per character or per field on an object of a polymorphic
// class: they skip the sanitizers' check of the object's dynamic type on every member they read or
// call, which costs several times the step itself. The address checks stay.
#if defined(__clang__)
#define TARVO_UNCHECKED_DYNAMIC_TYPE __attribute__((no_sanitize("vptr")))
#else
#define TARVO_UNCHECKED_DYNAMIC_TYPE
#endif
