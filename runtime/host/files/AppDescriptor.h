// The application descriptor "app.jad", an entry of the data archive: the application properties
// that the MIDlet answers getAppProperty from.
//
// The text is the entry's bytes, one Latin-1 character per byte. A line ends at a line feed (the last
// may lack it), and a carriage return right before the line end is not part of it. The name is the
// text before the line's first ':', the value the rest of the line; both are trimmed (characters up to
// U+0020 at either end). Names are case-sensitive; a later line replaces an earlier value. A line
// without ':' (an empty line among them) is skipped: it carries no property and must not take text
// from the next line.
//
// These are the MIDlet's pieces: readJad is its native, and loadProperties is what its constructor
// does to fill its properties table.
#pragma once

class String;
class java_util_Hashtable;

class AppDescriptor {
 public:
  // javax_microedition_midlet_MIDlet::readJad: the text of the resource "app.jad", or null when the
  // archive has no such entry.
  static String* readJad();
  // Puts every property of text into properties; a null or empty text adds nothing.
  static void parse(String* text, java_util_Hashtable* properties);
  // A new table (default capacity) holding the properties of "app.jad"; empty when there is none.
  static java_util_Hashtable* loadProperties();
};
