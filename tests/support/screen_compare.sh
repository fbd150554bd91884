# Picture comparison for the real-window tests (sourced by bash): how far a screenshot is from a
# picture that nopalum-render gave, with ImageMagick's compare. The caller sets FUZZ (a pixel is
# off when a channel differs by more than this), SAME_MAX_MEAN and SAME_MAX_PIXELS_OFF, and has sourced
# real_window.sh (nl_fail).

# compare's figure for two pictures of the same size: metric MAE gives "abs (normalised)", the
# normalised one is kept; metric AE gives the count of pixels off.
measure() {
  local metric=$1 out
  out=$(compare -metric "$metric" -fuzz "$FUZZ" "$2" "$3" null: 2>&1 || true)
  if [[ $metric == MAE && $out =~ \(([0-9.e+-]+)\) ]] || [[ $metric == AE && $out =~ ^([0-9]+)$ ]]
  then
    echo "${BASH_REMATCH[1]}"
  else
    nl_fail "cannot compare $2 with $3: $out"
  fi
}

below() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

# "mean <MAE> off <pixels>" of two pictures, and whether they count as the same picture.
difference() {
  echo "mean $(measure MAE "$1" "$2") off $(measure AE "$1" "$2")"
}
same() {
  local words
  read -ra words <<<"$1"
  below "${words[1]}" "$SAME_MAX_MEAN" && ((words[3] < SAME_MAX_PIXELS_OFF))
}
mean_of() {
  local words
  read -ra words <<<"$1"
  echo "${words[1]}"
}
