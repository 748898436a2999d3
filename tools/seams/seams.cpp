// seams: lists the fields of the shared records and the public globals that
// the game reads but never writes, or writes but never reads.
//
// It parses every translation unit of the game (not the tests, tools or
// benchmarks) from the build's compile_commands.json with libclang, follows
// each reference to a field or global up the expression it sits in, and sorts
// it into a read or a write. Writes of 0, null, -1 or false and count-downs
// (`x -= dt`, `x--`, `x = max(0, x - dt)`) are resets: a field that only sees
// those keeps its default for every reader. See README.md.
#include <clang-c/CXCompilationDatabase.h>
#include <clang-c/Index.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// ---- What one reference does ------------------------------------------------

enum Kind {
  kRead,       // the value is used
  kWrite,      // a value is stored
  kReset,      // 0 / null / -1 / false stored, or a count-down
  kInit,       // a constructor's initialiser
  kIndirect,   // passed by non-const reference or pointer: see the callee
  kIgnore,     // unevaluated (sizeof, static_assert) or a pointer parameter re-seated
};

struct Access {
  std::string usr;   // the field, global or parameter
  Kind kind;
  std::string file;  // relative to the root
  unsigned line = 0;
  std::string callee;  // kIndirect: the function and its parameter
  int param = -1;
  bool operator<(const Access& o) const {
    return std::tie(usr, kind, file, line, callee, param) <
           std::tie(o.usr, o.kind, o.file, o.line, o.callee, o.param);
  }
};

// Accesses of a member of a template parameter are kept under this prefix and
// the member's name, and count for every field of that name.
const std::string kByName = "name:";

struct Entity {
  std::string name;        // "CActor::health", "g_RushTimer"
  bool global = false;
  std::string declFile;    // where it is declared
  unsigned declLine = 0;
  std::string recordUsr;   // fields: the record that holds it
  std::string typeRecordUsr;  // fields of record (or array of record) type: that record
};

// Whole records read or written as bytes (memcpy, fread, fwrite of &record).
struct BytesAccess {
  std::string recordUsr;
  Kind kind;  // kRead, kWrite or kReset
};

struct Results {
  std::map<std::string, Entity> entities;
  std::set<Access> accesses;
  std::set<std::string> definedFunctions;  // USRs of functions with a body in the game
  std::map<std::string, std::string> functionNames;  // USR -> name, for library calls
  std::vector<BytesAccess> bytes;
  std::set<std::pair<std::string, std::string>> includes;  // includer -> included (relative)
  std::vector<std::string> errors;
  // Parameters: (function USR, index) of each ParmDecl USR.
  std::map<std::string, std::pair<std::string, int>> params;
};

std::string Str(CXString s) {
  const char* c = clang_getCString(s);
  std::string r = c ? c : "";
  clang_disposeString(s);
  return r;
}

std::vector<CXCursor> Children(CXCursor c) {
  std::vector<CXCursor> out;
  clang_visitChildren(
      c,
      [](CXCursor child, CXCursor, CXClientData d) {
        static_cast<std::vector<CXCursor>*>(d)->push_back(child);
        return CXChildVisit_Continue;
      },
      &out);
  return out;
}

bool IsRecordKind(CXCursorKind k) {
  return k == CXCursor_StructDecl || k == CXCursor_ClassDecl || k == CXCursor_UnionDecl ||
         k == CXCursor_ClassTemplate;
}

bool IsFunctionKind(CXCursorKind k) {
  return k == CXCursor_FunctionDecl || k == CXCursor_CXXMethod || k == CXCursor_Constructor ||
         k == CXCursor_Destructor || k == CXCursor_ConversionFunction ||
         k == CXCursor_FunctionTemplate || k == CXCursor_LambdaExpr;
}

// Strips references and arrays down to the record a type names, if any.
CXCursor RecordOfType(CXType t) {
  t = clang_getCanonicalType(t);
  while (t.kind == CXType_ConstantArray || t.kind == CXType_IncompleteArray ||
         t.kind == CXType_LValueReference || t.kind == CXType_RValueReference) {
    t = t.kind == CXType_ConstantArray || t.kind == CXType_IncompleteArray
            ? clang_getCanonicalType(clang_getArrayElementType(t))
            : clang_getCanonicalType(clang_getPointeeType(t));
  }
  if (t.kind != CXType_Record) return clang_getNullCursor();
  return clang_getTypeDeclaration(t);
}

bool IsPointer(CXType t) { return clang_getCanonicalType(t).kind == CXType_Pointer; }
bool IsArray(CXType t) {
  CXTypeKind k = clang_getCanonicalType(t).kind;
  return k == CXType_ConstantArray || k == CXType_IncompleteArray;
}

// A parameter through which the callee can store into what the caller passes.
bool IsOutParameterType(CXType t) {
  t = clang_getCanonicalType(t);
  if (t.kind == CXType_LValueReference || t.kind == CXType_RValueReference || t.kind == CXType_Pointer)
    return !clang_isConstQualifiedType(clang_getPointeeType(t));
  return false;
}

bool IsRawBytesPointer(CXType t) {
  t = clang_getCanonicalType(t);
  if (t.kind != CXType_Pointer) return false;
  CXType p = clang_getCanonicalType(clang_getPointeeType(t));
  return p.kind == CXType_Void || p.kind == CXType_Char_S || p.kind == CXType_Char_U ||
         p.kind == CXType_UChar || p.kind == CXType_SChar;
}

// ---- One translation unit -----------------------------------------------------

struct Shared {
  std::string root;  // with a trailing slash
  std::mutex mutex;
  std::set<std::string> visitedHeaderDecls;  // "file:offset" of top-level declarations in headers
};

class Walker {
 public:
  Walker(Shared& shared, Results& out, CXTranslationUnit tu) : shared_(shared), out_(out), tu_(tu) {}

  void Run() {
    CXCursor top = clang_getTranslationUnitCursor(tu_);
    std::string mainFile = Str(clang_getTranslationUnitSpelling(tu_));
    for (CXCursor c : Children(top)) {
      CXFile file;
      unsigned offset;
      clang_getExpansionLocation(clang_getCursorLocation(c), &file, nullptr, nullptr, &offset);
      std::string path = file ? Str(clang_getFileName(file)) : "";
      if (!Inside(path)) continue;
      if (path != mainFile) {
        std::string key = path + ":" + std::to_string(offset);
        std::lock_guard<std::mutex> lock(shared_.mutex);
        if (!shared_.visitedHeaderDecls.insert(key).second) continue;
      }
      Walk(c, 0);
    }
  }

 private:
  struct Frame {
    CXCursor cursor;
    int index;  // among its parent's children
  };

  bool Inside(const std::string& path) const {
    return path.compare(0, shared_.root.size(), shared_.root) == 0;
  }
  std::string Relative(const std::string& path) const {
    return Inside(path) ? path.substr(shared_.root.size()) : path;
  }

  void Where(CXCursor c, std::string* file, unsigned* line) const {
    CXFile f;
    clang_getExpansionLocation(clang_getCursorLocation(c), &f, line, nullptr, nullptr);
    *file = f ? Relative(Str(clang_getFileName(f))) : "";
  }

  void Walk(CXCursor c, int index) {
    path_.push_back({c, index});
    Visit(c);
    std::vector<CXCursor> kids = Children(c);
    for (size_t i = 0; i < kids.size(); ++i) Walk(kids[i], static_cast<int>(i));
    path_.pop_back();
  }

  void Visit(CXCursor c) {
    CXCursorKind k = clang_getCursorKind(c);
    switch (k) {
      case CXCursor_FieldDecl:
      case CXCursor_VarDecl:
        Declare(c);
        break;
      case CXCursor_ParmDecl:
        DeclareParam(c);
        break;
      case CXCursor_MemberRefExpr:
      case CXCursor_DeclRefExpr:
        Reference(c);
        break;
      case CXCursor_MemberRef:
        MemberInitialiser(c);
        break;
      case CXCursor_CallExpr:
        RawBytes(c);
        break;
      case CXCursor_InitListExpr:
        AggregateInit(c);
        break;
      default:
        if (IsFunctionKind(k) && clang_isCursorDefinition(c)) {
          std::string usr = Str(clang_getCursorUSR(c));
          if (!usr.empty()) out_.definedFunctions.insert(usr);
        }
        break;
    }
  }

  // ---- Declarations ----

  static std::string QualifiedRecordName(CXCursor rec) {
    std::string name = Str(clang_getCursorSpelling(rec));
    CXCursor p = clang_getCursorSemanticParent(rec);
    while (IsRecordKind(clang_getCursorKind(p)) && (name.empty() || name.find("(") != std::string::npos ||
                                                   clang_Cursor_isAnonymous(rec))) {
      rec = p;
      name = Str(clang_getCursorSpelling(rec));
      p = clang_getCursorSemanticParent(rec);
    }
    if (IsRecordKind(clang_getCursorKind(p))) name = QualifiedRecordName(p) + "::" + name;
    return name;
  }

  void Declare(CXCursor c) {
    CXCursor parent = clang_getCursorSemanticParent(c);
    CXCursorKind pk = clang_getCursorKind(parent);
    bool field = clang_getCursorKind(c) == CXCursor_FieldDecl || IsRecordKind(pk);
    if (!field && pk != CXCursor_TranslationUnit && pk != CXCursor_Namespace) return;  // a local
    CXType t = clang_getCursorType(c);
    if (clang_isConstQualifiedType(t)) return;  // constants are not seams
    if (IsArray(t) && clang_isConstQualifiedType(clang_getArrayElementType(t))) return;
    if (!field && clang_getCursorKind(c) == CXCursor_VarDecl) {
      // constexpr variables have const type; thread-local and static ones at file scope are private.
      if (clang_Cursor_getStorageClass(c) == CX_SC_Static) return;
    }
    std::string usr = Str(clang_getCursorUSR(c));
    if (usr.empty()) return;
    CXCursor canon = clang_getCanonicalCursor(c);
    Entity e;
    Where(canon, &e.declFile, &e.declLine);
    e.global = !field;
    if (field) {
      e.name = QualifiedRecordName(parent) + "::" + Str(clang_getCursorSpelling(c));
      e.recordUsr = Str(clang_getCursorUSR(parent));
      CXCursor tr = RecordOfType(t);
      if (!clang_Cursor_isNull(tr)) e.typeRecordUsr = Str(clang_getCursorUSR(tr));
    } else {
      e.name = Str(clang_getCursorSpelling(c));
      for (CXCursor p = parent; clang_getCursorKind(p) == CXCursor_Namespace; p = clang_getCursorSemanticParent(p)) {
        std::string ns = Str(clang_getCursorSpelling(p));
        if (!ns.empty()) e.name = ns + "::" + e.name;
      }
    }
    // Keep the declaration a header gives, not the definition in a source file.
    auto it = out_.entities.find(usr);
    if (it == out_.entities.end() || it->second.declFile.size() < 2 ||
        (EndsWith(it->second.declFile, ".cpp") && !EndsWith(e.declFile, ".cpp")))
      out_.entities[usr] = e;
  }

  static bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
  }

  void DeclareParam(CXCursor c) {
    if (!IsOutParameterType(clang_getCursorType(c))) return;
    CXCursor fn = clang_getCursorSemanticParent(c);
    if (!IsFunctionKind(clang_getCursorKind(fn))) return;
    int n = clang_Cursor_getNumArguments(fn);
    for (int i = 0; i < n; ++i) {
      if (clang_equalCursors(clang_Cursor_getArgument(fn, i), c)) {
        std::string usr = Str(clang_getCursorUSR(c));
        std::string fusr = Str(clang_getCursorUSR(fn));
        if (!usr.empty() && !fusr.empty()) out_.params[usr] = {fusr, i};
        return;
      }
    }
  }

  // ---- Operators ----

  // The spelling of a unary operator: "++", "--", "&", "*", "!", "-", "~".
  std::string UnaryOperator(CXCursor op, CXCursor operand) {
    std::vector<std::string> toks = Tokens(clang_getCursorExtent(op));
    if (toks.empty()) return "";
    unsigned opStart = Offset(clang_getRangeStart(clang_getCursorExtent(op)));
    unsigned operandStart = Offset(clang_getRangeStart(clang_getCursorExtent(operand)));
    return operandStart > opStart ? toks.front() : toks.back();
  }

  // The spelling of a binary or compound assignment operator.
  std::string BinaryOperator(CXCursor op) {
    std::vector<CXCursor> kids = Children(op);
    if (kids.size() != 2) return "";
    unsigned lhsEnd = Offset(clang_getRangeEnd(clang_getCursorExtent(kids[0])));
    unsigned rhsStart = Offset(clang_getRangeStart(clang_getCursorExtent(kids[1])));
    CXToken* tokens = nullptr;
    unsigned n = 0;
    clang_tokenize(tu_, clang_getCursorExtent(op), &tokens, &n);
    std::string result;
    for (unsigned i = 0; i < n; ++i) {
      unsigned off = Offset(clang_getRangeStart(clang_getTokenExtent(tu_, tokens[i])));
      if (off >= lhsEnd && off <= rhsStart) {
        result = Str(clang_getTokenSpelling(tu_, tokens[i]));
        break;
      }
    }
    clang_disposeTokens(tu_, tokens, n);
    return result;
  }

  std::vector<std::string> Tokens(CXSourceRange range) {
    CXToken* tokens = nullptr;
    unsigned n = 0;
    clang_tokenize(tu_, range, &tokens, &n);
    std::vector<std::string> out;
    for (unsigned i = 0; i < n; ++i) out.push_back(Str(clang_getTokenSpelling(tu_, tokens[i])));
    clang_disposeTokens(tu_, tokens, n);
    return out;
  }

  static unsigned Offset(CXSourceLocation loc) {
    unsigned off = 0;
    clang_getExpansionLocation(loc, nullptr, nullptr, nullptr, &off);
    return off;
  }

  static CXCursor Strip(CXCursor c) {
    for (;;) {
      CXCursorKind k = clang_getCursorKind(c);
      if (k != CXCursor_UnexposedExpr && k != CXCursor_ParenExpr && k != CXCursor_CStyleCastExpr &&
          k != CXCursor_CXXStaticCastExpr && k != CXCursor_CXXFunctionalCastExpr &&
          k != CXCursor_CXXReinterpretCastExpr && k != CXCursor_CXXConstCastExpr)
        return c;
      std::vector<CXCursor> kids = Children(c);
      if (kids.size() != 1) return c;
      c = kids[0];
    }
  }

  // A stored value that leaves the field at its default: 0, null, -1, false, {}.
  bool IsResetValue(CXCursor value) {
    CXCursor v = Strip(value);
    CXCursorKind k = clang_getCursorKind(v);
    if (k == CXCursor_CXXNullPtrLiteralExpr || k == CXCursor_GNUNullExpr) return true;
    if (k == CXCursor_InitListExpr && Children(v).empty()) return true;
    if (k == CXCursor_CallExpr && clang_getCursorKind(clang_getCursorReferenced(v)) == CXCursor_Constructor &&
        clang_Cursor_getNumArguments(v) == 0)
      return true;
    CXEvalResult r = clang_Cursor_Evaluate(v);
    if (!r) return false;
    bool reset = false;
    CXEvalResultKind rk = clang_EvalResult_getKind(r);
    if (rk == CXEval_Int) {
      long long n = clang_EvalResult_getAsLongLong(r);
      reset = n == 0 || n == -1;
    } else if (rk == CXEval_Float) {
      double d = clang_EvalResult_getAsDouble(r);
      reset = d == 0.0 || d == -1.0;
    }
    clang_EvalResult_dispose(r);
    return reset;
  }

  // The entity itself, an element of it, or what a pointer parameter points to.
  bool RefersTo(CXCursor c, const std::string& usr) {
    c = Strip(c);
    CXCursorKind k = clang_getCursorKind(c);
    if (k == CXCursor_ArraySubscriptExpr || k == CXCursor_UnaryOperator) {
      std::vector<CXCursor> kids = Children(c);
      if (kids.empty()) return false;
      if (k == CXCursor_UnaryOperator && UnaryOperator(c, kids[0]) != "*") return false;
      return RefersTo(kids[0], usr);
    }
    if (k != CXCursor_MemberRefExpr && k != CXCursor_DeclRefExpr) return false;
    return Str(clang_getCursorUSR(clang_getCursorReferenced(c))) == usr;
  }

  // `x - e` with x the entity itself.
  bool IsSelfMinus(CXCursor c, const std::string& usr) {
    c = Strip(c);
    if (clang_getCursorKind(c) != CXCursor_BinaryOperator) return false;
    std::vector<CXCursor> kids = Children(c);
    return kids.size() == 2 && BinaryOperator(c) == "-" && RefersTo(kids[0], usr);
  }

  // The value stored is the old one counted down: `x - dt`, `max(0, x - dt)`.
  bool IsCountDown(CXCursor value, const std::string& usr) {
    CXCursor v = Strip(value);
    if (IsSelfMinus(v, usr)) return true;
    CXCursorKind k = clang_getCursorKind(v);
    if (k == CXCursor_CallExpr && clang_Cursor_getNumArguments(v) >= 2) {
      // max(x - dt, 0), clamp(x - dt, 0, hi)
      std::string fn = Str(clang_getCursorSpelling(clang_getCursorReferenced(v)));
      std::transform(fn.begin(), fn.end(), fn.begin(), ::tolower);
      int n = clang_Cursor_getNumArguments(v);
      CXCursor a = clang_Cursor_getArgument(v, 0), b = clang_Cursor_getArgument(v, 1);
      if (fn.find("max") != std::string::npos && n == 2)
        return (IsSelfMinus(a, usr) && IsResetValue(b)) || (IsSelfMinus(b, usr) && IsResetValue(a));
      if (fn.find("clamp") != std::string::npos && n == 3) return IsSelfMinus(a, usr) && IsResetValue(b);
      return false;
    }
    if (k == CXCursor_ConditionalOperator) {
      // x > dt ? x - dt : 0
      std::vector<CXCursor> kids = Children(v);
      if (kids.size() != 3) return false;
      return (IsSelfMinus(kids[1], usr) && IsResetValue(kids[2])) ||
             (IsSelfMinus(kids[2], usr) && IsResetValue(kids[1]));
    }
    return false;
  }

  // Marks the entity's own references inside a stored value: `x = max(0, x - dt)`
  // reads x only to count it down.
  void MarkSelfReads(CXCursor value, const std::string& usr) {
    CXCursorKind k = clang_getCursorKind(value);
    if ((k == CXCursor_MemberRefExpr || k == CXCursor_DeclRefExpr) &&
        Str(clang_getCursorUSR(clang_getCursorReferenced(value))) == usr)
      selfReads_.insert(Key(value));
    for (CXCursor c : Children(value)) MarkSelfReads(c, usr);
  }

  std::string Key(CXCursor c) {
    CXFile f;
    unsigned off;
    clang_getFileLocation(clang_getCursorLocation(c), &f, nullptr, nullptr, &off);
    CXFile ef;
    unsigned eoff;
    clang_getExpansionLocation(clang_getCursorLocation(c), &ef, nullptr, nullptr, &eoff);
    return std::to_string(off) + ":" + std::to_string(eoff) + ":" + std::to_string(clang_getCursorKind(c));
  }

  // ---- References ----

  struct Outcome {
    Outcome(Kind k = kRead) : kind(k) {}  // NOLINT: a kind alone is an outcome
    Kind kind;
    bool alsoRead = false;
    std::string callee;
    int param = -1;
  };

  void Reference(CXCursor c) {
    CXCursor ref = clang_getCursorReferenced(c);
    CXCursorKind rk = clang_getCursorKind(ref);
    bool pointerParam = false;
    if (rk == CXCursor_ParmDecl) {
      if (!IsOutParameterType(clang_getCursorType(ref))) return;
      pointerParam = IsPointer(clang_getCursorType(ref));
    } else if (rk == CXCursor_VarDecl) {
      CXCursorKind pk = clang_getCursorKind(clang_getCursorSemanticParent(ref));
      if (pk != CXCursor_TranslationUnit && pk != CXCursor_Namespace && !IsRecordKind(pk)) return;
    } else if (clang_Cursor_isNull(ref) && clang_getCursorKind(c) == CXCursor_MemberRefExpr) {
      // A member of a template parameter (`e.kills` in a template): known only by name,
      // the last token of the expression.
      std::vector<std::string> toks = Tokens(clang_getCursorExtent(c));
      std::string name = toks.empty() ? "" : toks.back();
      if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return;
      Outcome o = Classify("", false);
      if (o.kind != kIgnore) Store(c, kByName + name, o.kind == kIndirect ? kWrite : o.kind);
      if (o.kind == kIndirect || o.alsoRead) Store(c, kByName + name, kRead);
      return;
    } else if (rk != CXCursor_FieldDecl) {
      return;
    }
    std::string usr = Str(clang_getCursorUSR(ref));
    if (usr.empty()) return;
    if (selfReads_.count(Key(c))) return;
    Outcome o = Classify(usr, pointerParam);
    if (o.kind == kIgnore) return;
    // `&g_Flag` kept in a table, `&Record::field` handed on: both ways are open
    if (o.alsoRead) Store(c, usr, kRead);
    Access a;
    a.usr = usr;
    a.kind = o.kind;
    a.callee = o.callee;
    a.param = o.param;
    Where(c, &a.file, &a.line);
    if (!Inside(shared_.root + a.file)) return;
    out_.accesses.insert(a);
  }

  // Follows the reference at the top of the path up its expression.
  Outcome Classify(const std::string& usr, bool pointerParam) {
    Outcome out;
    size_t i = path_.size() - 1;  // path_[i] is the current sub-expression
    bool derefed = !pointerParam;  // a pointer parameter stands for what it points to
    bool addressTaken = false;
    bool arrayObj = IsArray(clang_getCursorType(path_[i].cursor));  // an array, decayed or not
    for (;;) {
      if (i == 0) return out;
      CXCursor cur = path_[i].cursor;
      int idx = path_[i].index;
      CXCursor p = path_[i - 1].cursor;
      CXCursorKind pk = clang_getCursorKind(p);
      CXType curType = clang_getCursorType(cur);
      switch (pk) {
        case CXCursor_ParenExpr:
        case CXCursor_UnexposedExpr:
        case CXCursor_CStyleCastExpr:
        case CXCursor_CXXStaticCastExpr:
        case CXCursor_CXXReinterpretCastExpr:
        case CXCursor_CXXConstCastExpr:
        case CXCursor_CXXFunctionalCastExpr:
          --i;
          continue;
        case CXCursor_MemberRefExpr: {
          CXCursor member = clang_getCursorReferenced(p);
          CXCursorKind mk = clang_getCursorKind(member);
          if (mk == CXCursor_CXXMethod || mk == CXCursor_ConversionFunction || mk == CXCursor_Destructor) {
            if (!derefed && IsPointer(curType)) derefed = true;
            if (!derefed) return {kIgnore};
            std::string name = Str(clang_getCursorSpelling(member));
            if (clang_CXXMethod_isConst(member)) return out;
            if (name == "clear" || name == "reset") return {kReset};
            if (name == "operator[]" || name == "at" || name == "front" || name == "back") {
              // an element: what happens to it decides
              --i;
              if (i > 0 && clang_getCursorKind(path_[i - 1].cursor) == CXCursor_CallExpr) --i;
              arrayObj = false;
              continue;
            }
            return {kWrite};
          }
          if (IsPointer(curType) && !arrayObj) {
            if (derefed) return out;  // reading the pointer
            derefed = true;
          }
          arrayObj = IsArray(clang_getCursorType(p));
          --i;
          continue;
        }
        case CXCursor_ArraySubscriptExpr:
          if (idx != 0) return out;  // the index
          if (!arrayObj) {
            if (derefed) return out;  // reading the pointer
            derefed = true;
          }
          arrayObj = IsArray(clang_getCursorType(p));
          --i;
          continue;
        case CXCursor_UnaryOperator: {
          std::string op = UnaryOperator(p, cur);
          if (op == "&") {
            if (clang_getCursorKind(path_.back().cursor) == CXCursor_DeclRefExpr &&
                clang_getCursorKind(clang_getCursorReferenced(path_.back().cursor)) == CXCursor_FieldDecl) {
              Outcome both(kWrite);  // a pointer to member: used for either
              both.alsoRead = true;
              return both;
            }
            addressTaken = true;
            --i;
            continue;
          }
          if (op == "*") {
            if (derefed && !arrayObj) return out;
            derefed = true;
            arrayObj = IsArray(clang_getCursorType(p));
            --i;
            continue;
          }
          if (!derefed) return {kIgnore};
          if (op == "++" || op == "--") {
            Outcome step(op == "++" ? kWrite : kReset);
            step.alsoRead = !Discarded(i - 1);  // `id = next++` uses the value too
            return step;
          }
          return out;
        }
        case CXCursor_BinaryOperator: {
          if (idx != 0) return derefed ? out : Outcome{kIgnore};
          std::string op = BinaryOperator(p);
          if (op != "=") return derefed ? out : Outcome{kIgnore};
          if (!derefed) return {kIgnore};
          std::vector<CXCursor> kids = Children(p);
          if (kids.size() == 2) {
            if (IsResetValue(kids[1])) return {kReset};
            if (IsCountDown(kids[1], usr)) {
              MarkSelfReads(kids[1], usr);
              return {kReset};
            }
          }
          return {kWrite};
        }
        case CXCursor_CompoundAssignOperator: {
          if (idx != 0) return derefed ? out : Outcome{kIgnore};
          if (!derefed) return {kIgnore};
          std::string op = BinaryOperator(p);
          return {op == "-=" ? kReset : kWrite};
        }
        case CXCursor_CallExpr: {
          CXCursor callee = clang_getCursorReferenced(p);
          std::string name = Str(clang_getCursorSpelling(callee));
          if ((name == "operator[]" || name == "operator*" || name == "operator->") &&
              clang_Cursor_getNumArguments(p) > 0 && clang_equalCursors(clang_Cursor_getArgument(p, 0), cur)) {
            arrayObj = false;
            --i;
            continue;  // an element of a container field
          }
          return Argument(p, cur, usr, derefed, addressTaken, arrayObj);
        }
        case CXCursor_VarDecl: {
          CXType vt = clang_getCursorType(p);
          if (IsOutParameterType(vt) && (addressTaken || !IsPointer(vt) || arrayObj || !derefed)) {
            Outcome both(kWrite);  // an alias: used for either
            both.alsoRead = true;
            return both;
          }
          return derefed ? out : Outcome{kIgnore};
        }
        case CXCursor_ReturnStmt: {
          for (size_t j = i; j-- > 0;) {
            CXCursorKind fk = clang_getCursorKind(path_[j].cursor);
            if (IsFunctionKind(fk)) {
              CXType rt = clang_getCursorResultType(path_[j].cursor);
              if (IsOutParameterType(rt) && (addressTaken || !IsPointer(rt) || arrayObj || !derefed)) {
                Outcome both(kWrite);  // handed out for either use
                both.alsoRead = true;
                return both;
              }
              break;
            }
          }
          return derefed ? out : Outcome{kIgnore};
        }
        case CXCursor_CXXForRangeStmt: {
          // The loop variable is the first child; a non-const reference can store.
          std::vector<CXCursor> kids = Children(p);
          if (!kids.empty() && clang_getCursorKind(kids[0]) == CXCursor_VarDecl &&
              IsOutParameterType(clang_getCursorType(kids[0])) && !IsPointer(clang_getCursorType(kids[0]))) {
            Outcome both(kWrite);
            both.alsoRead = true;
            return both;
          }
          return out;
        }
        case CXCursor_UnaryExpr:     // sizeof, alignof
        case CXCursor_StaticAssert:
        case CXCursor_CXXTypeidExpr:
          return {kIgnore};
        case CXCursor_ConditionalOperator:
          if (idx == 0) return derefed ? out : Outcome{kIgnore};
          --i;
          continue;
        default:
          if (addressTaken && IsOutParameterType(clang_getCursorType(cur))) {
            Outcome both(kWrite);  // the address kept somewhere, for either use
            both.alsoRead = true;
            return both;
          }
          return derefed ? out : Outcome{kIgnore};
      }
    }
  }

  // Whether the value of the expression at path_[i] is thrown away.
  bool Discarded(size_t i) {
    if (i == 0) return true;
    CXCursorKind k = clang_getCursorKind(path_[i - 1].cursor);
    if (k == CXCursor_CompoundStmt || k == CXCursor_ForStmt) return true;
    if (k == CXCursor_IfStmt || k == CXCursor_WhileStmt) return path_[i].index > 0;
    if (k == CXCursor_ParenExpr || k == CXCursor_UnexposedExpr) return Discarded(i - 1);
    return false;
  }

  Outcome Argument(CXCursor call, CXCursor arg, const std::string& usr, bool derefed, bool addressTaken,
                   bool arrayObj) {
    (void)usr;
    CXCursor callee = clang_getCursorReferenced(call);
    int n = clang_Cursor_getNumArguments(call);
    int k = -1;
    for (int j = 0; j < n; ++j) {
      if (clang_equalCursors(clang_Cursor_getArgument(call, j), arg)) {
        k = j;
        break;
      }
    }
    if (k < 0) return derefed ? Outcome{kRead} : Outcome{kIgnore};  // the callee expression itself
    CXCursorKind ck = clang_getCursorKind(callee);
    std::string name = Str(clang_getCursorSpelling(callee));
    int param = k;
    // A member operator takes the object as its first argument.
    if (ck == CXCursor_CXXMethod && name.rfind("operator", 0) == 0 && n == clang_Cursor_getNumArguments(callee) + 1) {
      if (k == 0) {
        if (!derefed) return {kIgnore};
        if (name == "operator=") {
          CXCursor value = clang_Cursor_getArgument(call, 1);
          return {IsResetValue(value) ? kReset : kWrite};
        }
        if (name == "operator-=") return {kReset};
        if (clang_CXXMethod_isConst(callee)) return {kRead};
        return {kWrite};
      }
      param = k - 1;
    }
    if (clang_Cursor_isNull(callee)) {
      return (addressTaken || arrayObj) ? Outcome{kWrite} : Outcome{kRead};
    }
    CXType ft = clang_getCursorType(callee);
    int np = clang_getNumArgTypes(ft);
    if (param >= np) return derefed ? Outcome{kRead} : Outcome{kIgnore};  // variadic: by value
    CXType pt = clang_getArgType(ft, param);
    bool byPointer = IsPointer(pt);
    bool passesObject = !byPointer || addressTaken || arrayObj || !derefed;  // !derefed: a pointer parameter passed on
    if (IsOutParameterType(pt) && passesObject) {
      if (name == "memset") {
        CXCursor value = clang_Cursor_getArgument(call, 1);
        return {IsResetValue(value) ? kReset : kWrite};
      }
      Outcome o;
      o.kind = kIndirect;
      o.callee = Str(clang_getCursorUSR(callee));
      o.param = param;
      if (!o.callee.empty()) out_.functionNames[o.callee] = name;
      return o;
    }
    return derefed ? Outcome{kRead} : Outcome{kIgnore};
  }

  // A constructor's member initialiser, or a designated initialiser.
  void MemberInitialiser(CXCursor c) {
    if (path_.size() < 2) return;
    CXCursor ref = clang_getCursorReferenced(c);
    if (clang_getCursorKind(ref) != CXCursor_FieldDecl) return;
    CXCursor parent = path_[path_.size() - 2].cursor;
    Kind kind = kInit;
    if (clang_getCursorKind(parent) != CXCursor_Constructor) {
      // `{.x = v}`: the value is the next sibling
      std::vector<CXCursor> kids = Children(parent);
      size_t at = static_cast<size_t>(path_.back().index);
      if (clang_getCursorKind(parent) == CXCursor_UnexposedExpr && at + 1 < kids.size())
        kind = IsResetValue(kids[at + 1]) ? kReset : kWrite;
      else
        return;  // offsetof and the like
    }
    Store(c, Str(clang_getCursorUSR(ref)), kind);
  }

  // One access of an entity, at a cursor's place in the game's sources.
  void Store(CXCursor at, const std::string& usr, Kind kind) {
    Access a;
    a.usr = usr;
    a.kind = kind;
    Where(at, &a.file, &a.line);
    if (a.usr.empty() || !Inside(shared_.root + a.file)) return;
    out_.accesses.insert(a);
  }

  // `{a, b, c}` for a record: each value stores into the field in that place.
  void AggregateInit(CXCursor c) {
    CXType t = clang_getCanonicalType(clang_getCursorType(c));
    if (t.kind != CXType_Record) return;
    std::vector<CXCursor> kids = Children(c);
    if (kids.empty()) return;
    for (CXCursor k : kids)
      if (clang_getCursorKind(k) == CXCursor_UnexposedExpr && !Children(k).empty() &&
          clang_getCursorKind(Children(k)[0]) == CXCursor_MemberRef)
        return;  // designated: MemberInitialiser takes them
    std::vector<CXCursor> fields;
    clang_Type_visitFields(
        t,
        [](CXCursor f, CXClientData d) {
          static_cast<std::vector<CXCursor>*>(d)->push_back(f);
          return CXVisit_Continue;
        },
        &fields);
    for (size_t i = 0; i < kids.size() && i < fields.size(); ++i)
      Store(kids[i], Str(clang_getCursorUSR(fields[i])), IsResetValue(kids[i]) ? kReset : kWrite);
    if (kids.size() > fields.size())  // brace elision: cannot place them, so all are stored
      for (CXCursor f : fields) Store(c, Str(clang_getCursorUSR(f)), kWrite);
  }

  // memcpy, fread, fwrite and the like over a whole record.
  void RawBytes(CXCursor call) {
    CXCursor callee = clang_getCursorReferenced(call);
    if (clang_Cursor_isNull(callee)) return;
    CXType ft = clang_getCursorType(callee);
    int np = clang_getNumArgTypes(ft);
    int n = clang_Cursor_getNumArguments(call);
    std::string name = Str(clang_getCursorSpelling(callee));
    for (int k = 0; k < n && k < np; ++k) {
      CXType pt = clang_getArgType(ft, k);
      if (!IsRawBytesPointer(pt)) continue;
      CXCursor arg = Strip(clang_Cursor_getArgument(call, k));
      bool address = false;
      if (clang_getCursorKind(arg) == CXCursor_UnaryOperator) {
        std::vector<CXCursor> kids = Children(arg);
        if (kids.size() == 1 && UnaryOperator(arg, kids[0]) == "&") {
          arg = Strip(kids[0]);
          address = true;
        }
      }
      CXType at = clang_getCursorType(arg);
      if (!address && !IsArray(at)) {
        if (!IsPointer(at)) continue;
        at = clang_getPointeeType(at);
      }
      CXCursor rec = RecordOfType(at);
      if (clang_Cursor_isNull(rec)) continue;
      BytesAccess b;
      b.recordUsr = Str(clang_getCursorUSR(rec));
      bool out = !clang_isConstQualifiedType(clang_getPointeeType(clang_getCanonicalType(pt)));
      if (!out) b.kind = kRead;
      else if (name == "memset") b.kind = IsResetValue(clang_Cursor_getArgument(call, 1)) ? kReset : kWrite;
      else b.kind = kWrite;
      out_.bytes.push_back(b);
    }
  }

  Shared& shared_;
  Results& out_;
  CXTranslationUnit tu_;
  std::vector<Frame> path_;
  std::set<std::string> selfReads_;
};

void CollectIncludes(CXTranslationUnit tu, const std::string& root, Results& out) {
  struct Ctx {
    const std::string* root;
    Results* out;
  } ctx{&root, &out};
  clang_getInclusions(
      tu,
      [](CXFile included, CXSourceLocation* stack, unsigned depth, CXClientData d) {
        auto* c = static_cast<Ctx*>(d);
        if (depth == 0) return;
        CXFile from;
        clang_getExpansionLocation(stack[0], &from, nullptr, nullptr, nullptr);
        std::string a = Str(clang_getFileName(from)), b = Str(clang_getFileName(included));
        const std::string& r = *c->root;
        if (a.compare(0, r.size(), r) == 0 && b.compare(0, r.size(), r) == 0)
          c->out->includes.insert({a.substr(r.size()), b.substr(r.size())});
      },
      &ctx);
}

// ---- The whole tree --------------------------------------------------------------

const char* const kGameFolders[] = {"engine", "render", "sound", "world", "combat", "game",
                                    "hud",    "menu",   "online", "movie", "app"};

std::string FolderOf(const std::string& rel) {
  size_t slash = rel.find('/');
  return slash == std::string::npos ? "" : rel.substr(0, slash);
}

bool IsGameSource(const std::string& rel) {
  std::string folder = FolderOf(rel);
  for (const char* f : kGameFolders)
    if (folder == f) return true;
  return false;
}

struct Options {
  std::string build = ".";
  std::string root;
  std::string allowed;
  std::vector<std::string> recordFolders = {"world", "game", "hud", "menu", "combat"};
  int jobs = 0;
  std::vector<std::string> show;
  bool all = false;
  bool exact = false;  // an allowed line the tree does not show is an error too
};

void Usage() {
  std::fprintf(stderr,
               "usage: seams --root SRC [--build DIR] [--allowed FILE] [--jobs N]\n"
               "             [--records world,game,...] [--show NAME]... [--all] [--exact]\n"
               "Lists the shared record fields and public globals that the game reads but never\n"
               "writes (unwritten) or writes but never reads (unread). With --allowed, exits 1\n"
               "when an entry is not in that file (with --exact, also when a line of it names\n"
               "no entry). --show NAME prints every access of the\n"
               "entities named NAME (\"CActor::health\", \"g_RushTimer\" or a bare field name).\n");
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, sep))
    if (!item.empty()) out.push_back(item);
  return out;
}

struct Unit {
  std::string file;
  std::vector<std::string> args;
};

std::vector<Unit> LoadUnits(const Options& opt, const std::string& root) {
  CXCompilationDatabase_Error err;
  CXCompilationDatabase db = clang_CompilationDatabase_fromDirectory(opt.build.c_str(), &err);
  std::vector<Unit> units;
  if (err != CXCompilationDatabase_NoError) return units;
  CXCompileCommands cmds = clang_CompilationDatabase_getAllCompileCommands(db);
  unsigned n = clang_CompileCommands_getSize(cmds);
  std::set<std::string> seen;
  for (unsigned i = 0; i < n; ++i) {
    CXCompileCommand cmd = clang_CompileCommands_getCommand(cmds, i);
    std::string file = Str(clang_CompileCommand_getFilename(cmd));
    if (file.compare(0, root.size(), root) != 0 || !IsGameSource(file.substr(root.size()))) continue;
    if (!seen.insert(file).second) continue;
    Unit u;
    u.file = file;
    unsigned na = clang_CompileCommand_getNumArgs(cmd);
    for (unsigned a = 1; a < na; ++a) {  // without the compiler's name
      std::string arg = Str(clang_CompileCommand_getArg(cmd, a));
      if (arg == "-o" || arg == "-c") {
        ++a;
        continue;
      }
      if (arg.rfind("-fsanitize", 0) == 0 || arg.rfind("-fno-sanitize", 0) == 0 || arg.rfind("-W", 0) == 0)
        continue;
      if (arg == file) continue;
      u.args.push_back(arg);
    }
    u.args.push_back("-w");
    u.args.push_back("-Wno-unknown-warning-option");
    units.push_back(u);
  }
  clang_CompileCommands_dispose(cmds);
  clang_CompilationDatabase_dispose(db);
  std::sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.file < b.file; });
  return units;
}

void ParseAll(const std::vector<Unit>& units, Shared& shared, Results& total, int jobs) {
  std::atomic<size_t> next{0};
  std::vector<Results> parts(static_cast<size_t>(jobs));
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) {
    threads.emplace_back([&, t] {
      CXIndex index = clang_createIndex(0, 0);
      Results& out = parts[static_cast<size_t>(t)];
      for (size_t i; (i = next++) < units.size();) {
        const Unit& u = units[i];
        std::vector<const char*> argv;
        for (const std::string& a : u.args) argv.push_back(a.c_str());
        CXTranslationUnit tu = nullptr;
        CXErrorCode ec = clang_parseTranslationUnit2(index, u.file.c_str(), argv.data(),
                                                     static_cast<int>(argv.size()), nullptr, 0,
                                                     CXTranslationUnit_KeepGoing, &tu);
        if (ec != CXError_Success || !tu) {
          out.errors.push_back(u.file + ": libclang could not parse it (error " + std::to_string(ec) + ")");
          continue;
        }
        unsigned nd = clang_getNumDiagnostics(tu);
        for (unsigned d = 0; d < nd; ++d) {
          CXDiagnostic diag = clang_getDiagnostic(tu, d);
          if (clang_getDiagnosticSeverity(diag) >= CXDiagnostic_Error)
            out.errors.push_back(Str(clang_formatDiagnostic(diag, clang_defaultDiagnosticDisplayOptions())));
          clang_disposeDiagnostic(diag);
        }
        CollectIncludes(tu, shared.root, out);
        Walker(shared, out, tu).Run();
        clang_disposeTranslationUnit(tu);
      }
      clang_disposeIndex(index);
    });
  }
  for (std::thread& th : threads) th.join();
  for (Results& p : parts) {
    for (auto& [usr, e] : p.entities) {
      auto it = total.entities.find(usr);
      if (it == total.entities.end() || (it->second.declFile.find(".cpp") != std::string::npos &&
                                         e.declFile.find(".cpp") == std::string::npos))
        total.entities[usr] = e;
    }
    total.accesses.insert(p.accesses.begin(), p.accesses.end());
    total.definedFunctions.insert(p.definedFunctions.begin(), p.definedFunctions.end());
    total.functionNames.insert(p.functionNames.begin(), p.functionNames.end());
    total.bytes.insert(total.bytes.end(), p.bytes.begin(), p.bytes.end());
    total.includes.insert(p.includes.begin(), p.includes.end());
    total.errors.insert(total.errors.end(), p.errors.begin(), p.errors.end());
    total.params.insert(p.params.begin(), p.params.end());
  }
}

// Public headers: each subsystem's own header, what it includes from its folder,
// and any header of the folder that another folder includes.
std::set<std::string> PublicHeaders(const Results& r) {
  std::set<std::string> pub;
  for (const char* f : kGameFolders) pub.insert(std::string(f) + "/" + f + ".h");
  for (const auto& [from, to] : r.includes)
    if (FolderOf(from) != FolderOf(to) && IsGameSource(to)) pub.insert(to);
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [from, to] : r.includes)
      if (pub.count(from) && FolderOf(from) == FolderOf(to) && pub.insert(to).second) grew = true;
  }
  return pub;
}

// What a function does to what it gets through one parameter.
struct Effect {
  Kind write = kRead;  // kRead (none), kReset or kWrite
  bool read = false;
};

class Resolver {
 public:
  explicit Resolver(const Results& r) : r_(r) {
    for (const Access& a : r.accesses) {
      auto it = r.params.find(a.usr);
      if (it != r.params.end()) byParam_[it->second].push_back(&a);
    }
  }

  Effect Of(const std::string& fn, int param, int depth = 0) {
    auto key = std::make_pair(fn, param);
    auto memo = memo_.find(key);
    if (memo != memo_.end()) return memo->second;
    Effect e;
    if (!r_.definedFunctions.count(fn) || depth > 12) {
      e.write = kWrite;  // a library call: assume it stores and reads
      e.read = true;
      memo_[key] = e;
      return e;
    }
    memo_[key] = Effect{kWrite, true};  // recursion: assume the worst until known
    auto it = byParam_.find(key);
    if (it != byParam_.end()) {
      for (const Access* a : it->second) Merge(e, *a, depth);
    }
    memo_[key] = e;
    return e;
  }

  void Merge(Effect& e, const Access& a, int depth) {
    switch (a.kind) {
      case kRead: e.read = true; break;
      case kWrite: e.write = kWrite; break;
      case kReset: if (e.write != kWrite) e.write = kReset; break;
      case kIndirect: {
        Effect sub = Of(a.callee, a.param, depth + 1);
        if (sub.write == kWrite) e.write = kWrite;
        else if (sub.write == kReset && e.write != kWrite) e.write = kReset;
        e.read = e.read || sub.read;
        break;
      }
      default: break;
    }
  }

 private:
  const Results& r_;
  std::map<std::pair<std::string, int>, std::vector<const Access*>> byParam_;
  std::map<std::pair<std::string, int>, Effect> memo_;
};

struct Finding {
  std::string list;  // "unwritten" or "unread"
  std::string name;
  std::string decl;
  std::string detail;
};

struct Summary {
  std::vector<std::string> reads, writes, resets;
};

std::string Loc(const Access& a) { return a.file + ":" + std::to_string(a.line); }

std::string Join(const std::vector<std::string>& v, size_t max) {
  std::string s;
  for (size_t i = 0; i < v.size() && i < max; ++i) s += (i ? ", " : "") + v[i];
  if (v.size() > max) s += ", ... (" + std::to_string(v.size()) + ")";
  return s.empty() ? "-" : s;
}

int Main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--build") opt.build = value();
    else if (a == "--root") opt.root = value();
    else if (a == "--allowed") opt.allowed = value();
    else if (a == "--jobs") opt.jobs = std::atoi(value().c_str());
    else if (a == "--records") opt.recordFolders = Split(value(), ',');
    else if (a == "--show") opt.show.push_back(value());
    else if (a == "--all") opt.all = true;
    else if (a == "--exact") opt.exact = true;
    else {
      Usage();
      return 2;
    }
  }
  if (opt.root.empty()) {
    Usage();
    return 2;
  }
  char* real = realpath(opt.root.c_str(), nullptr);
  if (!real) {
    std::fprintf(stderr, "seams: no such folder %s\n", opt.root.c_str());
    return 2;
  }
  Shared shared;
  shared.root = std::string(real) + "/";
  std::free(real);

  std::vector<Unit> units = LoadUnits(opt, shared.root);
  if (units.empty()) {
    std::fprintf(stderr, "seams: no game sources in %s/compile_commands.json\n", opt.build.c_str());
    return 2;
  }
  int jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min<int>(jobs, static_cast<int>(units.size()));
  Results r;
  ParseAll(units, shared, r, jobs);
  if (!r.errors.empty()) {
    for (size_t i = 0; i < r.errors.size() && i < 20; ++i) std::fprintf(stderr, "%s\n", r.errors[i].c_str());
    std::fprintf(stderr, "seams: %zu parse errors: the lists would be incomplete\n", r.errors.size());
    return 2;
  }

  std::set<std::string> pub = PublicHeaders(r);
  std::set<std::string> recordFolders(opt.recordFolders.begin(), opt.recordFolders.end());
  auto inScope = [&](const Entity& e) {
    if (!pub.count(e.declFile)) return false;
    return e.global || recordFolders.count(FolderOf(e.declFile)) > 0;
  };

  // Whole-record byte reads and writes reach every field, nested records too.
  std::map<std::string, std::vector<std::string>> fieldsOf;  // record USR -> field USRs
  for (const auto& [usr, e] : r.entities)
    if (!e.global) fieldsOf[e.recordUsr].push_back(usr);
  std::map<std::string, Summary> sums;
  std::set<std::string> bytesRead, bytesWritten;
  std::function<void(const std::string&, Kind, int)> bytes = [&](const std::string& rec, Kind k, int depth) {
    if (depth > 8) return;
    for (const std::string& f : fieldsOf[rec]) {
      if (k == kRead) bytesRead.insert(f);
      else if (k == kWrite) bytesWritten.insert(f);
      const Entity& e = r.entities.at(f);
      if (!e.typeRecordUsr.empty()) bytes(e.typeRecordUsr, k, depth + 1);
    }
  };
  for (const BytesAccess& b : r.bytes) bytes(b.recordUsr, b.kind, 0);

  std::map<std::string, std::vector<std::string>> fieldsByName;
  for (const auto& [usr, e] : r.entities) {
    if (e.global) continue;
    size_t colon = e.name.rfind("::");
    fieldsByName[e.name.substr(colon == std::string::npos ? 0 : colon + 2)].push_back(usr);
  }
  Resolver resolver(r);
  for (const Access& a : r.accesses) {
    if (a.usr.rfind(kByName, 0) == 0) {
      for (const std::string& f : fieldsByName[a.usr.substr(kByName.size())]) {
        Summary& s = sums[f];
        (a.kind == kRead ? s.reads : a.kind == kWrite ? s.writes : s.resets).push_back(Loc(a) + " (template)");
      }
      continue;
    }
    Summary& s = sums[a.usr];
    switch (a.kind) {
      case kRead: s.reads.push_back(Loc(a)); break;
      case kWrite: s.writes.push_back(Loc(a)); break;
      case kReset:
      case kInit: s.resets.push_back(Loc(a)); break;
      case kIndirect: {
        Effect e = resolver.Of(a.callee, a.param);
        std::string via = Loc(a) + " (" + (r.functionNames.count(a.callee) ? r.functionNames.at(a.callee) : "?") + ")";
        if (e.write == kWrite) s.writes.push_back(via);
        else if (e.write == kReset) s.resets.push_back(via);
        if (e.read) s.reads.push_back(via);
        break;
      }
      default: break;
    }
  }

  std::vector<Finding> findings;
  for (const auto& [usr, e] : r.entities) {
    if (!inScope(e)) continue;
    Summary s = sums[usr];
    if (bytesRead.count(usr)) s.reads.push_back("(whole record as bytes)");
    if (bytesWritten.count(usr)) s.writes.push_back("(whole record as bytes)");
    std::sort(s.reads.begin(), s.reads.end());
    std::sort(s.writes.begin(), s.writes.end());
    std::sort(s.resets.begin(), s.resets.end());
    std::string decl = e.declFile + ":" + std::to_string(e.declLine);
    bool show = opt.all;
    for (const std::string& n : opt.show) {
      size_t colon = e.name.rfind("::");
      std::string bare = colon == std::string::npos ? e.name : e.name.substr(colon + 2);
      if (n == e.name || n == bare) show = true;
    }
    if (show) {
      std::printf("%s (%s)\n  writes: %s\n  resets: %s\n  reads:  %s\n", e.name.c_str(), decl.c_str(),
                  Join(s.writes, 1000).c_str(), Join(s.resets, 1000).c_str(), Join(s.reads, 1000).c_str());
    }
    if (!s.reads.empty() && s.writes.empty()) {
      findings.push_back({"unwritten", e.name, decl,
                          "reads " + Join(s.reads, 3) + "; resets " + Join(s.resets, 3)});
    } else if (s.reads.empty()) {
      findings.push_back({"unread", e.name, decl,
                          "writes " + Join(s.writes, 3) + "; resets " + Join(s.resets, 3)});
    }
  }
  std::sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.list, a.name) < std::tie(b.list, b.name);
  });

  // The allowed list: "<unwritten|unread> <name> <why>".
  std::map<std::string, std::string> allowed;
  std::vector<std::string> problems;
  if (!opt.allowed.empty()) {
    std::ifstream in(opt.allowed);
    if (!in) {
      std::fprintf(stderr, "seams: cannot read %s\n", opt.allowed.c_str());
      return 2;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      std::istringstream ls(line);
      std::string list, name, why;
      ls >> list >> name;
      std::getline(ls, why);
      why.erase(0, why.find_first_not_of(" \t"));
      if ((list != "unwritten" && list != "unread") || name.empty() || why.empty())
        problems.push_back(opt.allowed + ":" + std::to_string(n) +
                           ": want \"unwritten|unread NAME why\", with the reason on the line");
      else
        allowed[list + " " + name] = why;
    }
  }

  int listed = 0;
  std::set<std::string> found;
  for (const Finding& f : findings) {
    std::string key = f.list + " " + f.name;
    found.insert(key);
    bool ok = allowed.count(key) > 0;
    if (!ok) ++listed;
    std::printf("%s%-9s %s  [%s]  %s\n", ok ? "  allowed " : "", f.list.c_str(), f.name.c_str(), f.decl.c_str(),
                f.detail.c_str());
  }
  for (const auto& [key, why] : allowed) {
    if (found.count(key)) continue;
    if (opt.exact)
      problems.push_back("allowed.txt names " + key + ", which the tree no longer shows: delete the line");
    else
      std::printf("note: allowed.txt names %s, which the tree no longer shows\n", key.c_str());
  }
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  size_t scope = 0;
  for (const auto& [usr, e] : r.entities) scope += inScope(e) ? 1 : 0;
  std::printf("seams: %zu translation units, %zu fields and globals, %zu entries, %d not allowed\n", units.size(),
              scope, findings.size(), listed);
  if (opt.allowed.empty()) return 0;
  return listed > 0 || !problems.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
