#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "document/objects/dictionary.h"

class VUZE_StructElement;
class VUZE_StructTreeRoot;

enum class StructEntityType { Element = 0, MarkedContent = 1, ObjectReference = 2 };

// A node of a structure tree (ISO 32000-1, 14.7). The tree owns it.
class VUZE_StructTreeEntity : public CQX_Object {
 public:
  struct Position {
    VUZE_StructTreeRoot& tree;
    VUZE_Object& object;
    VUZE_Dictionary* page;
    VUZE_StructElement* parent;
  };

  explicit VUZE_StructTreeEntity(const Position& position) : position_(position) {}
  virtual ~VUZE_StructTreeEntity() = default;

  virtual StructEntityType GetType() const = 0;
  // Null for a node of another type.
  VUZE_StructElement* AsElement();

  // A dictionary, or the number of a marked-content sequence, for which GetDict answers null.
  VUZE_Object& object() const { return position_.object; }
  VUZE_Dictionary* GetDict() const { return position_.object.AsDictionary(); }
  // Null when the tree does not say.
  VUZE_Dictionary* page() const { return position_.page; }
  VUZE_StructElement* parent() const { return position_.parent; }

 protected:
  VUZE_StructTreeRoot& tree() const { return position_.tree; }

 private:
  const Position position_;
};

class VUZE_MarkContentReference final : public VUZE_StructTreeEntity {
 public:
  using VUZE_StructTreeEntity::VUZE_StructTreeEntity;
  StructEntityType GetType() const override { return StructEntityType::MarkedContent; }
};

class VUZE_ObjectReference final : public VUZE_StructTreeEntity {
 public:
  using VUZE_StructTreeEntity::VUZE_StructTreeEntity;
  StructEntityType GetType() const override { return StructEntityType::ObjectReference; }
};

// A structure element, or the tree's root. Its kids are read when they are first asked for.
class VUZE_StructElement final : public VUZE_StructTreeEntity {
 public:
  using VUZE_StructTreeEntity::VUZE_StructTreeEntity;
  StructEntityType GetType() const override { return StructEntityType::Element; }

  int KidCount() { return static_cast<int>(LoadKids().size()); }
  // Null outside the kids, and for a kid that is malformed or that the tree has met before.
  VUZE_StructTreeEntity* Kid(int index) { return index >= 0 && index < KidCount() ? LoadKids()[index] : nullptr; }
  // Whether "P" names another parent than the one that lists this element.
  bool HasForeignParent() const { return parent() && GetDict()->GetDict("P") != parent()->GetDict(); }

  // From the element's attribute objects, then from those of its classes, and with `inherit` from its ancestors'.
  VUZE_Object* GetAttribute(CQX_ByteStringView owner, CQX_ByteStringView key, bool inherit,
                            VUZE_Object* fallback = nullptr) const;
  void SetAttribute(CQX_ByteStringView owner, CQX_ByteStringView key, std::unique_ptr<VUZE_Object> value);

 private:
  const std::vector<VUZE_StructTreeEntity*>& LoadKids();

  std::optional<std::vector<VUZE_StructTreeEntity*>> kids_;
};
