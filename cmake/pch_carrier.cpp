// A precompiled header's carrier compiles nothing of its own.
