// The one source of a precompiled-header host target: the header is compiled
// for this target and reused by every target of its kind.
