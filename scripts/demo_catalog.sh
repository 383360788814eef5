#!/usr/bin/env bash
# Prints the SQL that fills cadprod of one store with the demo's catalog, a grocery's range of about three thousand
# products:
#
#   demo_catalog.sh central|juazeiro|crato|saopedro | bash scripts/teststores.sh sql <store>
#
# Every store holds the same register (codes, descriptions, units, prices; one product in fifty deleted, 'S');
# each store has stock of its own: mostly 0 to 120 at the central store and 0 to 60 at a branch, in thousandths
# for what is sold by weight, now and then nothing or a little below zero. About one product in thirty is missing
# at each branch, a different one at each. Everything is derived from the product's code and the store, so every
# run gives the same catalog.
set -euo pipefail

declare -A salt=([central]=0 [juazeiro]=1 [crato]=2 [saopedro]=3)
if (($# != 1)) || [[ ! -v "salt[$1]" ]]; then
  echo "usage: demo_catalog.sh central|juazeiro|crato|saopedro" >&2
  exit 1
fi

# The range: group|description|varieties|unit|size=price;... A product is a description with one of its varieties,
# a brand of its group and one of its sizes ("-": sold loose). The price is the usual one of a middle brand.
catalog() {
  cat <<'EOF'
brand|mercearia|SÃO JOÃO,CARIRI,SERTANEJO,BOA VISTA,ARARIPE,NORDESTÃO,CHAPADA,JUAZEIRENSE,SANTA CRUZ,BOM JESUS,VALE VERDE,TRÊS IRMÃOS,PRIMOR,DA TERRA,BARBALHA,AURORA
brand|bebidas|CARIRI,SERRA VERDE,TROPICAL,NATIVA,CEARENSE,ÁGUA BOA,SERTÃO,PADROEIRA,ITAYTERA,CRISTALINA
brand|frios|SERTANEJO,CARIRI,BOA VISTA,FAZENDA NOVA,LEITE BOM,VALE VERDE,SÃO JOÃO,BOM GOSTO,SERRANO
brand|limpeza|BRILHO,ALVURA,CRISTAL,FLOR DE LIS,LAR,LIMPEZA TOTAL,CLARINHA,BRANQUINHA,ESPLENDOR
brand|higiene|SUAVE,FLOR DO CAMPO,PUREZA,BEM ESTAR,FRESCOR,CARINHO,DELICADA,VIVA
brand|granel|-
mercearia|ARROZ|TIPO 1,PARBOILIZADO,INTEGRAL|PCT|1KG=5.79;5KG=27.90
mercearia|FEIJÃO|CARIOCA,PRETO,FRADINHO,DE CORDA|PCT|500G=4.79;1KG=8.99
mercearia|AÇÚCAR|CRISTAL,REFINADO,DEMERARA|PCT|1KG=4.99;5KG=23.90
mercearia|CAFÉ|TORRADO E MOÍDO,EXTRAFORTE,TRADICIONAL|PCT|250G=9.90;500G=18.90
mercearia|CAFÉ SOLÚVEL|TRADICIONAL|UN|100G=14.90;200G=27.50
mercearia|MACARRÃO|ESPAGUETE,PARAFUSO,PENNE,AVE MARIA|PCT|500G=3.99;1KG=7.49
mercearia|MACARRÃO INSTANTÂNEO|GALINHA,CARNE,LEGUMES|UN|80G=1.69
mercearia|ÓLEO DE SOJA|-|UN|900ML=7.49
mercearia|AZEITE DE OLIVA|EXTRAVIRGEM|UN|500ML=32.90
mercearia|FARINHA DE MANDIOCA|BRANCA,AMARELA,D'ÁGUA|PCT|500G=3.49;1KG=6.49
mercearia|FARINHA DE TRIGO|COM FERMENTO,SEM FERMENTO|PCT|1KG=5.49;5KG=24.90
mercearia|FLOCÃO DE MILHO|-|PCT|500G=2.49
mercearia|FUBÁ DE MILHO|-|PCT|500G=2.29;1KG=4.29
mercearia|GOMA DE TAPIOCA|-|PCT|500G=5.99;1KG=10.99
mercearia|SAL|REFINADO,GROSSO|PCT|1KG=2.29
mercearia|VINAGRE|DE ÁLCOOL,DE MAÇÃ|UN|750ML=2.99
mercearia|MOLHO DE TOMATE|TRADICIONAL,MANJERICÃO,PICANTE|UN|340G=2.89
mercearia|EXTRATO DE TOMATE|-|UN|140G=2.49;340G=5.49
mercearia|SARDINHA|EM ÓLEO,AO MOLHO DE TOMATE|UN|125G=5.49
mercearia|ATUM|RALADO,SÓLIDO|UN|170G=8.99
mercearia|MILHO VERDE EM CONSERVA|-|UN|200G=3.79
mercearia|ERVILHA EM CONSERVA|-|UN|200G=3.49
mercearia|BISCOITO|CREAM CRACKER,MARIA,MAISENA,ÁGUA E SAL|PCT|400G=5.99
mercearia|BISCOITO RECHEADO|CHOCOLATE,MORANGO,BAUNILHA,LIMÃO|PCT|130G=2.49
mercearia|BOLACHA|DE COCO,SEQUILHO,CASEIRA|PCT|400G=5.79
mercearia|ACHOCOLATADO EM PÓ|-|UN|400G=7.99;800G=14.90
mercearia|LEITE EM PÓ|INTEGRAL,DESNATADO|PCT|200G=8.99;400G=16.90
mercearia|LEITE CONDENSADO|-|UN|395G=6.49
mercearia|CREME DE LEITE|-|UN|200G=3.99
mercearia|GOIABADA|CASCÃO,CREMOSA|UN|300G=5.99
mercearia|DOCE DE LEITE|PASTOSO,EM TABLETE|UN|400G=9.49
mercearia|RAPADURA|BATIDA,COM CASTANHA|UN|500G=5.90
mercearia|MEL DE ABELHA|SILVESTRE|UN|500G=22.90
mercearia|COLORAU|-|PCT|100G=1.99
mercearia|COMINHO MOÍDO|-|PCT|50G=2.49
mercearia|PIMENTA DO REINO|MOÍDA,EM GRÃOS|PCT|50G=3.99
mercearia|TEMPERO COMPLETO|COM PIMENTA,SEM PIMENTA|UN|300G=4.99
mercearia|CALDO|GALINHA,CARNE,LEGUMES|CX|57G=2.29
mercearia|FERMENTO EM PÓ|QUÍMICO|UN|100G=4.49
mercearia|GELATINA|MORANGO,UVA,ABACAXI,LIMÃO,CEREJA|CX|20G=1.49
mercearia|AVEIA EM FLOCOS|FINOS,GROSSOS|CX|200G=5.49
mercearia|MARGARINA|COM SAL,SEM SAL|UN|250G=4.49;500G=7.99
mercearia|MISTURA PARA BOLO|CHOCOLATE,MILHO,LARANJA,FUBÁ|PCT|400G=5.29
mercearia|PIPOCA|MILHO PARA PIPOCA,MICROONDAS MANTEIGA|PCT|500G=4.99
bebidas|REFRIGERANTE|COLA,GUARANÁ,LARANJA,LIMÃO,UVA|GF|350ML=3.49;2L=8.99
bebidas|SUCO CONCENTRADO|CAJU,MARACUJÁ,GOIABA,ACEROLA,UVA|GF|500ML=5.99;1L=9.99
bebidas|SUCO INTEGRAL|UVA,LARANJA|GF|1L=14.90
bebidas|NÉCTAR|GOIABA,PÊSSEGO,MANGA|CX|1L=6.99
bebidas|ÁGUA MINERAL|SEM GÁS,COM GÁS|GF|500ML=1.49;1,5L=2.99
bebidas|ÁGUA MINERAL GALÃO|-|UN|20L=9.00
bebidas|CERVEJA PILSEN|LATA,LONG NECK|UN|350ML=3.79
bebidas|CERVEJA PILSEN FARDO|LATA|FD|12X350ML=42.90
bebidas|CAJUÍNA|-|GF|500ML=5.49;1L=9.49
bebidas|ÁGUA DE COCO|-|CX|1L=9.99
bebidas|ENERGÉTICO|TRADICIONAL,SEM AÇÚCAR|UN|250ML=7.99
bebidas|CACHAÇA|PRATA,OURO|GF|965ML=15.90
bebidas|VINHO|TINTO SUAVE,TINTO SECO,BRANCO SUAVE|GF|750ML=24.90
frios|LEITE UHT|INTEGRAL,DESNATADO,SEMIDESNATADO|CX|1L=5.29
frios|LEITE UHT FARDO|INTEGRAL|FD|12X1L=59.90
frios|IOGURTE|MORANGO,NATURAL,COCO,AMEIXA|GF|170G=2.99;900G=9.99
frios|BEBIDA LÁCTEA|MORANGO,CHOCOLATE|GF|1L=6.49
frios|MANTEIGA|COM SAL,SEM SAL|UN|200G=11.90;500G=26.90
frios|MANTEIGA DA TERRA|-|GF|500ML=24.90
frios|REQUEIJÃO CREMOSO|TRADICIONAL,LIGHT|UN|200G=7.99
frios|QUEIJO FATIADO|MUSSARELA,PRATO|BD|150G=7.49
frios|PRESUNTO FATIADO|-|BD|200G=6.99
frios|MORTADELA FATIADA|TRADICIONAL,DEFUMADA|BD|200G=4.49
frios|SALSICHA|HOT DOG|PCT|500G=7.99
frios|LINGUIÇA|TOSCANA,CALABRESA|PCT|1KG=19.90
frios|NATA|-|UN|200G=6.49
limpeza|SABÃO EM PÓ|MULTIAÇÃO,COCO|CX|500G=7.49;1KG=13.90
limpeza|SABÃO EM BARRA|NEUTRO,COCO|PCT|5X200G=9.99
limpeza|DETERGENTE LÍQUIDO|NEUTRO,LIMÃO,MAÇÃ|UN|500ML=2.49
limpeza|ÁGUA SANITÁRIA|-|UN|1L=3.49;2L=5.99
limpeza|DESINFETANTE|LAVANDA,EUCALIPTO,PINHO,FLORAL|UN|500ML=3.99;2L=10.90
limpeza|AMACIANTE|AZUL,ROSA|UN|2L=12.90
limpeza|LIMPADOR MULTIUSO|-|UN|500ML=4.99
limpeza|ESPONJA DUPLA FACE|-|PCT|3UN=3.99
limpeza|PALHA DE AÇO|-|PCT|8UN=2.99
limpeza|SACO DE LIXO|PRETO,AZUL|PCT|30L=6.49;100L=11.90
limpeza|ÁLCOOL 70%|LÍQUIDO,EM GEL|UN|1L=8.99
limpeza|LUSTRA MÓVEIS|LAVANDA,JASMIM|UN|200ML=7.49
limpeza|INSETICIDA AEROSSOL|-|UN|300ML=14.90
limpeza|VASSOURA|PIAÇAVA,NYLON|UN|-=15.90
limpeza|RODO|-|UN|40CM=12.90;60CM=16.90
higiene|SABONETE|ERVA-DOCE,LAVANDA,AVEIA,GLICERINA|UN|85G=1.99
higiene|SABONETE LÍQUIDO|-|UN|250ML=8.99
higiene|CREME DENTAL|MENTA,HORTELÃ,INFANTIL|UN|90G=3.99
higiene|ESCOVA DENTAL|MACIA,MÉDIA|UN|-=5.99
higiene|XAMPU|CACHOS,ANTICASPA,NEUTRO|UN|350ML=12.90
higiene|CONDICIONADOR|CACHOS,NEUTRO|UN|350ML=13.90
higiene|DESODORANTE|AEROSSOL,ROLL-ON|UN|150ML=13.90
higiene|PAPEL HIGIÊNICO|FOLHA SIMPLES,FOLHA DUPLA|PCT|4X30M=5.49;12X30M=15.90
higiene|FRALDA DESCARTÁVEL|P,M,G,XG|PCT|30UN=39.90
higiene|ABSORVENTE|COM ABAS,SEM ABAS|PCT|8UN=4.99
higiene|APARELHO DE BARBEAR|-|PCT|2UN=6.99
higiene|ALGODÃO|-|PCT|50G=3.49
higiene|HASTES FLEXÍVEIS|-|CX|75UN=3.99
granel|CHARQUE|PONTA DE AGULHA,DIANTEIRO|KG|-=39.90
granel|CARNE DE SOL|-|KG|-=49.90
granel|QUEIJO COALHO|-|KG|-=42.90
granel|QUEIJO DE MANTEIGA|-|KG|-=54.90
granel|LINGUIÇA CASEIRA|-|KG|-=24.90
granel|FEIJÃO VERDE|-|KG|-=14.90
granel|CASTANHA DE CAJU|TORRADA|KG|-=89.90
granel|FARINHA DE MANDIOCA|BRANCA,AMARELA|KG|-=6.90
granel|CAMARÃO SECO|-|KG|-=119.90
EOF
}

catalog | LC_ALL=C awk -F'|' -v store="${salt[$1]}" -v q="'" '
# A number in [0, 1) drawn for a key (a product code), a salt (0 for the register, else the store) and a purpose.
# Squaring mixes the inputs; every step stays below 2^53, exact in awk arithmetic.
function chance(key, salt, what,    x, round) {
    x = (key * 7919 + salt * 104729 + what * 15485863 + 1) % 1000003
    for (round = 0; round < 3; round++) x = (x * x + key + what * 31 + salt * 7) % 1000003
    return x / 1000003
}
function quote(text) { gsub(q, q q, text); return q text q }
# Prices end in 9, as on the shelf.
function shelfPrice(price) {
    price = int(price * 10) / 10 + 0.09
    if (price < 0.99) return 0.99
    return price > 150 ? 149.99 : price
}
# Mostly 1 to top, a few without stock and a few a little below zero (sold before the delivery was entered).
function stock(code, top, loose,    r, quantity) {
    r = chance(code, store, 3)
    if (r < 0.08) return 0
    if (r < 0.09) return -(1 + int(chance(code, store, 4) * 6))
    quantity = 1 + int(top * chance(code, store, 5) ^ 1.4)
    return loose ? quantity + int(chance(code, store, 6) * 1000) / 1000 : quantity
}
function emit(description, unit, price, loose,    cost, deleted, row) {
    code++
    if (store > 0 && chance(code, store, 1) < 0.033) return
    price = shelfPrice(price * (0.92 + 0.16 * chance(code, 0, 7)) * brandFactor)
    cost = int(price * (0.55 + 0.30 * chance(code, 0, 8)) * 100 + 0.5) / 100
    deleted = chance(code, 0, 9) < 0.02 ? "S" : "N"
    row = sprintf("(%d,%s,%s,%.2f,%.2f,%.3f,%s)", code, quote(description), quote(unit), price, cost,
                  stock(code, store == 0 ? 120 : 60, loose), quote(deleted))
    rows = rows (rows == "" ? "" : ",\n") row
    if (++count % 500 == 0) flush()
}
function flush() {
    if (rows == "") return
    print "INSERT INTO cadprod (codprod, descricao, und, punit, pcusto, qtestoque, excluido) VALUES"
    print rows ";"
    rows = ""
}
BEGIN {
    print "SET NAMES utf8mb4;"
    # One transaction: whoever reads the store meanwhile sees the old catalog or the new one, never half of it.
    print "START TRANSACTION;"
    print "DELETE FROM cadprod;"
}
$1 == "brand" { brands[$2] = $3; next }
{
    nBrands = split(brands[$1], brand, ",")
    nVarieties = split($3, variety, ",")
    nSizes = split($5, size, ";")
    for (v = 1; v <= nVarieties; v++)
        for (b = 1; b <= nBrands; b++) {
            # A brand makes most of the items of its group, not all.
            if (nBrands > 1 && chance(++pairs, 0, 2) >= 0.85) continue
            brandFactor = 0.85 + 0.40 * ((b * 37) % nBrands) / nBrands
            for (s = 1; s <= nSizes; s++) {
                split(size[s], sizePrice, "=")
                name = $2
                if (variety[v] != "-") name = name " " variety[v]
                if (brand[b] != "-") name = name " " brand[b]
                if (sizePrice[1] != "-") name = name " " sizePrice[1]
                emit(name, $4, sizePrice[2], $4 == "KG")
            }
        }
}
END {
    flush()
    print "COMMIT;"
}
'
