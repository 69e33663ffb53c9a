// java_lang_Runnable (interface id 48): an interface part with one operation.
#pragma once

class java_lang_Runnable {
 public:
  virtual void run() = 0;

 protected:
  ~java_lang_Runnable() = default;
};

// The Runnable part of an object (getInterface with the interface id), or null.
class Object;
java_lang_Runnable* g_RunnableOf(Object* object);
