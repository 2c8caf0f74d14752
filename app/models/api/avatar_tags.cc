#include "app/models/api/avatar_tags.h"

namespace vorn {

std::string tagText(AvatarTags tag) {
  switch (tag) {
    case AvatarTags::empty:
      return "";
    case AvatarTags::nsfw:
      return "content_sex";
    case AvatarTags::adultThemes:
      return "content_adult";
    case AvatarTags::graphicViolence:
      return "content_violence";
    case AvatarTags::gore:
      return "content_gore";
    case AvatarTags::horror:
      return "content_horror";
  }
  return "";
}

}  // namespace vorn
