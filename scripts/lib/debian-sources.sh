# shellcheck shell=bash disable=SC2154
# Fetches Debian source packages into the cache. It works from a source list and a state folder of
# its own, so it needs no privileges and leaves the machine's apt configuration alone.

apt_state=$cache/apt

source_apt() {
  apt-get -o Dir::Etc::SourceList="$apt_state/sources.list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$apt_state/lists" -o Dir::Cache="$apt_state" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

# The sources come from the mirror that the machine takes its binary packages from.
update_source_index() {
  local mirror
  # shellcheck disable=SC2016
  mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' \
    'Release: bookworm' 'Component: main' | sed -n 1p)
  [[ $mirror ]] || die "apt knows no mirror of Debian 12 (bookworm)"
  mkdir -p "$apt_state/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
    >"$apt_state/sources.list"
  quietly source_apt update
}

# fetch_source PACKAGE FOLDER: unpacks a source package, with Debian's patches applied.
fetch_source() {
  local work
  work=$(mktemp -d "$cache/download.XXXXXX")
  (cd "$work" && quietly source_apt source --only-source "$1")
  mv "$work"/*/ "$2"
  rm -r "$work"
}

# fetch_component PACKAGE COMPONENT FOLDER: unpacks one of a source package's tarballs.
fetch_component() {
  local work address name digest
  work=$(mktemp -d "$cache/download.XXXXXX")
  read -r address name _ digest < <(source_apt source --print-uris "$1" | grep "orig-$2\.tar")
  quietly /usr/lib/apt/apt-helper -o APT::Sandbox::User="$(id -un)" \
    download-file "${address//\'/}" "$work/$name" "$digest"
  tar -xf "$work/$name" -C "$work" --no-same-owner
  mv "$work"/*/ "$3"
  rm -r "$work"
}
