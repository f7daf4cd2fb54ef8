# A season file in CSV of a round robin in two legs by the circle method:
# the clubs are the words of -v clubs="..."; of an odd number one rests in
# each round (a place of no club). The weeks up to -v played have results
# made from the week and the two clubs' places; later ones none.
#
#   awk -v clubs="Adana Bolu Çorum" -v played=3 -f round_robin.awk
BEGIN {
  count = split(clubs, club, " ")
  n = count + count % 2
  print "round,home,away,home_goals,away_goals"
  for (leg = 0; leg < 2; leg++) for (w = 1; w < n; w++) {
    # The ring of week w: place 0 stays, the others turn w - 1 steps.
    r[0] = 0
    for (t = 1; t < n; t++) r[t] = 1 + (t - 1 + (n - 1) - (w - 1) % (n - 1)) % (n - 1)
    week = leg * (n - 1) + w
    for (m = 0; m < n / 2; m++) {
      h = r[m]; a = r[n - 1 - m]
      if ((w + m) % 2 == 0) { t = h; h = a; a = t }
      if (leg == 1) { t = h; h = a; a = t }
      if (h >= count || a >= count) continue
      score = week <= played ? ((h + week) % 4) "," ((a + 2 * week) % 3) : ","
      print week "," club[h + 1] "," club[a + 1] "," score
    }
  }
}
