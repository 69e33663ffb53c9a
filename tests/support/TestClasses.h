// Small compiled-style classes for runtime tests. They borrow class ids that no class of the program
// instantiates yet, so their field maps stay their own.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "classlib/lang/java_lang_Thread.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"

#include <atomic>
#include <functional>

constexpr int ID_TEST_NODE = ID_javax_microedition_lcdui_game_Sprite;
constexpr int ID_TEST_BASE = ID_javax_microedition_media_Manager;
constexpr int ID_TEST_DERIVED = ID_javax_microedition_media_Control;

// Counts destructor runs.
class Probe : public Object {
 public:
  static std::atomic<int> s_destroyed;
  int32_t m_value = 0;
  ~Probe() override { ++s_destroyed; }
  static Probe* create(int32_t value) {
    Probe* p = newDefault<Probe>(ID_Object);
    if (p) p->m_value = value;
    return p;
  }
};

// A list node with two references.
class Node : public Object {
 public:
  Object* m_next = nullptr;
  Object* m_other = nullptr;
  int32_t m_value = 0;
  void initFields() { StaticClass::registerReferenceFields(this, {&m_next, &m_other}); }
  static Node* create(int32_t value, Object* next = nullptr) {
    Node* n = newDefault<Node>(ID_TEST_NODE);
    if (!n) return nullptr;
    n->initFields();
    n->m_value = value;
    n->m_next = next;
    return n;
  }
};

// A base class and a subclass whose construction registers the base part's field first, then the
// subclass's own.
class BasePart : public Object {
 public:
  Object* m_baseRef = nullptr;
  void initFields() { StaticClass::registerReferenceFields(this, {&m_baseRef}); }
};

class DerivedPart : public BasePart {
 public:
  Object* m_ownRef = nullptr;
  void initFields() { StaticClass::registerReferenceFields(this, {&m_ownRef}); }
  static DerivedPart* create() {
    DerivedPart* d = newDefault<DerivedPart>(ID_TEST_DERIVED);
    if (!d) return nullptr;
    d->BasePart::initFields();
    d->initFields();
    return d;
  }
};

// Runs a native function as a thread's target (the function must not hold collected objects).
class FunctionRunnable : public Object, public java_lang_Runnable {
 public:
  std::function<void()>* m_body = nullptr;
  void run() override { (*m_body)(); }
  void* getInterface(int classId) override {
    return classId == ID_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  static FunctionRunnable* create(std::function<void()>* body) {
    FunctionRunnable* r = newDefault<FunctionRunnable>(ID_Object);
    if (r) r->m_body = body;
    return r;
  }
};

// A started runtime thread running body.
java_lang_Thread* g_StartThread(std::function<void()>* body);
