#!/usr/bin/env bash
# Cheap checks before the tests: the formatting and the member names of the C++ files changed,
# and the layering of every include. Run from anywhere inside the repository.
#
# Changed files are those that differ from a base, chosen as the first that applies:
#   AMP_CHECK_BASE (any commit), the merge base with main's upstream, the merge base with the
#   local main branch when the checkout is ahead of it, and on main itself (as in CI on a fresh
#   clone) the commit before HEAD. Without any of them every C++ file is checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

failed=0

# Layers, lowest first: a layer includes only from itself and the layers below it. Tests and
# the developer tools may include anything.
layers=(platform imagelib framework resize document app)

check_layering() {
  local list
  list=$(printf '%s ' "${layers[@]}")
  local violations
  violations=$(git ls-files --cached --others --exclude-standard -- "${layers[@]/%//*.cpp}" \
    "${layers[@]/%//*.h}" |
    xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' |
    awk -v layers="$list" '
      BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
      {
        split($0, parts, ":")
        file = parts[1]
        split(file, fileParts, "/")
        match($0, /"[^"]+"/)
        target = substr($0, RSTART + 1, RLENGTH - 2)
        split(target, targetParts, "/")
        own = rank[fileParts[1]]
        other = targetParts[1] in rank ? rank[targetParts[1]] : 0
        if (other == 0 || other > own)
          print file ":" parts[2] ": " fileParts[1] " includes \"" target "\""
      }')
  if [ -n "$violations" ]; then
    echo "Includes from a higher layer or from outside the layers:"
    echo "$violations"
    failed=1
  fi
}

choose_base() {
  if [ -n "${AMP_CHECK_BASE:-}" ]; then
    if ! git rev-parse --verify -q "$AMP_CHECK_BASE^{commit}"; then
      echo "AMP_CHECK_BASE=$AMP_CHECK_BASE names no commit." >&2
      return 1
    fi
    return
  fi
  local head upstream base
  head=$(git rev-parse HEAD)
  if upstream=$(git rev-parse --verify -q 'main@{upstream}' 2>/dev/null); then
    base=$(git merge-base HEAD "$upstream" 2>/dev/null || true)
    if [ -n "$base" ] && [ "$base" != "$head" ]; then
      echo "$base"
      return
    fi
  fi
  if git rev-parse --verify -q refs/heads/main >/dev/null; then
    base=$(git merge-base HEAD refs/heads/main 2>/dev/null || true)
    if [ -n "$base" ] && [ "$base" != "$head" ]; then
      echo "$base"
      return
    fi
  fi
  git rev-parse --verify -q 'HEAD~1^{commit}' 2>/dev/null || true
}

# The C++ files changed since the base given, or every one without a base.
changed_files() {
  local base=$1
  if [ -z "$base" ]; then
    git ls-files -- '*.cpp' '*.h'
    return
  fi
  {
    git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
  } | sort -u
}

check_changed_files() {
  if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing (bash scripts/install-deps.sh installs it)."
    failed=1
    return
  fi
  local base
  if ! base=$(choose_base); then
    failed=1
    return
  fi
  local files=()
  local file
  while IFS= read -r file; do
    [ -f "$file" ] && files+=("$file")
  done < <(changed_files "$base")
  [ ${#files[@]} -gt 0 ] || return 0
  # One run of each tool over all the files keeps a check of the whole tree short.
  local report status=0
  report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) || status=$?
  local unformatted=()
  mapfile -t unformatted < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): .*/\1/p' \
    <<<"$report" | sort -u)
  if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    echo "clang-format failed:"
    echo "$report"
    failed=1
  fi
  # Members are named name_; the toolkit's own m_ members are only used, never declared.
  local names
  names=$(grep -nHE '^[[:space:]]+[A-Za-z_][A-Za-z0-9_:<>, *&]*[ *&]m_[A-Za-z][A-Za-z0-9_]*[[:space:]]*(=[^;]*|\{[^}]*\})?;' "${files[@]}" |
    grep -vE ':[[:space:]]+(delete|return|throw|else|case|goto)[[:space:]]' || true)
  if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted by .clang-format (clang-format -i FILES formats them):"
    printf '  %s\n' "${unformatted[@]}"
    failed=1
  fi
  if [ -n "$names" ]; then
    echo "Members named m_name instead of name_:"
    echo "$names"
    failed=1
  fi
}

check_layering
check_changed_files
if [ "$failed" -eq 0 ]; then
  echo "check.sh: layering, formatting and member names are in order."
fi
exit "$failed"
