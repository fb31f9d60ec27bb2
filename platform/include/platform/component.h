#pragma once
// Ownership as the VCL has it: a component frees the components it owns.

#include <vector>

namespace platform {

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();  // frees owned components, the last created first
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::vector<TComponent*>& Components() const { return FComponents; }

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};

}  // namespace platform
