#pragma once
// Components in a stream, in a format of our own: the signature "LCS1",
// the class name and the component's name, then its stored published
// properties, each a kind byte (1 an ordinal as 4 bytes little-endian, 2 a
// string as a 4-byte length and its bytes, 3 an object as its own
// properties), the property's name and its value; a 0 byte ends each list.
// Names are strings too.
//
// Reading checks the whole stream against the class's properties before it
// changes anything, so a damaged stream raises EReadError and leaves the
// component as it was; no length is believed beyond the bytes that are there.

class TComponent;
class TStream;

void WriteComponent(TStream& Stream, TComponent& Instance);
// Reads into Instance, which must be of the class the stream names, or,
// when it is nullptr, into a new component of that class made through the
// class registry and owned by Owner. Returns the component read.
TComponent* ReadComponent(TStream& Stream, TComponent* Instance, TComponent* Owner = nullptr);
