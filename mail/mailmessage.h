#pragma once
// The mail-message holders of the POP3 unit: a part (its header lines, its
// body as it came and decoded, its sub-parts), a list that owns its parts,
// and a message (the top part, with its text and its attachments). The log-in
// check reads no message, so nothing fills them here; each frees what it
// holds with itself.

#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/streams.h"
#include "platform/core/stringlist.h"

class TMailPart;

class TMailPartList {
public:
  TMailPartList();
  ~TMailPartList();
  TMailPartList(const TMailPartList&) = delete;
  TMailPartList& operator=(const TMailPartList&) = delete;

  // A new part at the end, owned by the list.
  TMailPart* Add(TMailPart* ParentPart);
  int Count() const { return static_cast<int>(parts_.size()); }
  // The part at Index; raises EListError outside the list.
  TMailPart* Items(int Index) const;
  void Delete(int Index);
  void Clear() { parts_.clear(); }

private:
  std::vector<std::unique_ptr<TMailPart>> parts_;
};

class TMailPart : public TObject {
public:
  explicit TMailPart(TMailPart* ParentPart = nullptr) : parentPart_(ParentPart) {}

  TMailPart* ParentPart() const { return parentPart_; }
  TStringList& Header() { return header_; }
  TMemoryStream& Body() { return body_; }
  TMemoryStream& Decoded() { return decoded_; }
  TMailPartList& SubPartList() { return subParts_; }

private:
  TMailPart* parentPart_;
  TStringList header_;
  TMemoryStream body_;
  TMemoryStream decoded_;
  TMailPartList subParts_;
};

class TMailMessage : public TMailPart {
public:
  TStringList& TextPlain() { return textPlain_; }
  TStringList& TextHTML() { return textHTML_; }
  TMailPartList& AttachList() { return attachList_; }

private:
  TStringList textPlain_;
  TStringList textHTML_;
  TMailPartList attachList_;
};
