# The plot of a scripts/balance folder: gnuplot -e "dir='FOLDER'" scripts/balance.gnuplot
# reads FOLDER/levels.tsv and writes FOLDER/balance.png, four panels by level.
set terminal pngcairo size 1400,1000 font "DejaVu Sans,10"
set output dir."/balance.png"
set datafile separator "\t"
set key top right
set grid
set xlabel "level"
set multiplot layout 2,2 title "Autoplay bot over the campaign"

set title "win rate"
set yrange [0:1.05]
plot dir."/levels.tsv" using 1:4 skip 1 with linespoints title "first attempt", \
     "" using 1:5 skip 1 with linespoints title "all attempts"

set title "seconds to clear or fail"
set autoscale y
plot dir."/levels.tsv" using 1:6 skip 1 with linespoints title "clear", \
     "" using 1:7 skip 1 with linespoints title "fail"

set title "cause of death (attempts)"
set style fill solid 0.8
set boxwidth 0.8
set yrange [0:*]
# Stacked: the whole bar is every death, its lower part the kill zone's.
plot dir."/levels.tsv" using 1:($8+$9) skip 1 with boxes title "health", \
     "" using 1:8 skip 1 with boxes title "kill zone"
set autoscale y

set title "diamonds per minute"
set style data linespoints
plot dir."/levels.tsv" using 1:10 skip 1 title "cleared attempts", \
     "" using 1:11 skip 1 title "failed attempts"
unset multiplot
