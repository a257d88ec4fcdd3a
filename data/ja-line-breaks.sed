# groff breaks lines at spaces only, which Japanese text has few of: a
# zero-width break point after each comma, full stop and closing bracket,
# and before each opening bracket, lets it fill lines of Japanese.
s/、/、\\:/g
s/。/。\\:/g
s/）/）\\:/g
s/」/」\\:/g
s/（/\\:（/g
s/「/\\:「/g
