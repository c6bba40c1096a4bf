// The library gains its codecs file by file; this keeps it non-empty meanwhile.
