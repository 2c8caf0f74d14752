// AvatarTags: the content tags of an avatar record. The order is the index.
//
// `empty` stands for a tag text that the service sent but this program does
// not know; readers drop it, so a record's tag list never holds it.
#pragma once

#include <array>
#include <string>

namespace vorn {

enum class AvatarTags { empty, nsfw, adultThemes, graphicViolence, gore, horror };

// Every tag a creator can choose, in index order (`empty` is not one).
inline constexpr std::array<AvatarTags, 5> kChoosableTags = {
    AvatarTags::nsfw, AvatarTags::adultThemes, AvatarTags::graphicViolence, AvatarTags::gore, AvatarTags::horror};

// The text of a tag in the service's JSON ("content_gore"); "" for `empty`.
std::string tagText(AvatarTags tag);

}  // namespace vorn
